#pragma once
// CListCtrlRowSel: a report list that selects and paints whole rows, its texts
// shortened to their cells (margin 4 in the first column, 12 in the others).

#include <QStandardItemModel>
#include <QTreeView>

namespace remotesvc {

class CListCtrlRowSel : public QTreeView {
public:
    explicit CListCtrlRowSel(QWidget *parent = nullptr);
    QStandardItemModel &Model() { return m_model; }
    const QStandardItemModel &Model() const { return m_model; }
    int SelectedRow() const;

private:
    QStandardItemModel m_model;
};

} // namespace remotesvc
