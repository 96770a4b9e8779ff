#pragma once
// The record view: a column header (click sorts, dragged widths kept, tool tips) over
// the record list. It stays an empty grey area until the document first holds records.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QWidget>

class CListBox_Records;
class QHeaderView;
class QStandardItemModel;

namespace ui {
class FileChooser;
class Prompter;
} // namespace ui

namespace charges {
class CGebDoc;
class ChargeContext;
} // namespace charges

class CGebView : public QWidget {
public:
    static constexpr int kHeaderId = 12233;

    CGebView(charges::CGebDoc &doc, charges::ChargeContext &context, std::array<int, 15> &widths,
             QWidget *parent = nullptr);
    ~CGebView() override;

    // After every document change.
    void OnUpdate();
    // Writes the displayed records with the shown columns to a chosen file.
    void OnExport(ui::FileChooser &chooser, ui::Prompter &prompter);
    bool OnUpdateNeedRecords() const;

    bool IsSetUp() const { return m_setUp; }
    QHeaderView *Header() const { return m_header; }
    CListBox_Records *List() const { return m_list; }
    std::uint32_t HeaderWord() const { return m_headerWord; }
    const std::vector<std::string> &Titles() const { return m_titles; }
    int ColumnOfHeaderItem(int item) const;
    // Opens menu 130 at a global position (the frame sets it).
    std::function<void(const QPoint &)> contextMenu;

private:
    void SetUp();
    void BuildHeader();
    void OnSectionResized(int item, int newSize);

    charges::CGebDoc &m_doc;
    charges::ChargeContext &m_context;
    std::array<int, 15> &m_widths;
    bool m_setUp = false;
    bool m_building = false;
    QHeaderView *m_header = nullptr;
    QStandardItemModel *m_headerModel = nullptr;
    CListBox_Records *m_list = nullptr;
    std::uint32_t m_shownWord = 0;
    std::uint32_t m_headerWord = 0;
    std::vector<std::string> m_titles; // UTF-8, 15 or empty ones
};
