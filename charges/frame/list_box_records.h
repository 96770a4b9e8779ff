#pragma once
// The record list under the view's header: a list view of uniform rows that holds no
// row data. It knows only the row count and draws each visible row from the record list
// on demand, cells cut to their column widths.

#include <array>
#include <cstdint>
#include <functional>

#include <QListView>

#include "charges/frame/view_logic.h"

namespace charges {
class CChargeRecList;
}

class CListBox_Records : public QListView {
public:
    CListBox_Records(const std::array<int, 15> &widths, QWidget *parent = nullptr);
    ~CListBox_Records() override;

    void SetRecords(const charges::CChargeRecList *list, std::uint32_t columnWord, bool allFiltered,
                    int displayLimit, bool showEuro);
    const charges::RowCounts &Rows() const { return m_rows; }
    // The cell texts of a row as drawn for the given width function (tests read them).
    std::vector<std::string> CellTexts(int row, const std::function<int(const std::string &)> &width) const;
    // The context menu at a global position, for a right click on a row.
    std::function<void(const QPoint &)> onContextMenu;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    class Model;
    class Delegate;
    friend class Delegate;

    const std::array<int, 15> &m_widths;
    const charges::CChargeRecList *m_list = nullptr;
    std::uint32_t m_columnWord = 0;
    bool m_allFiltered = false;
    bool m_showEuro = false;
    charges::RowCounts m_rows;
    Model *m_model;
};
