/*
 * Fills the report list from a ListPageLogic, which supplies columns, rows and info text. A load
 * sets up the columns, lays out the page and then writes the rows. Derived pages can supply other
 * rows through PageRows() or call ShowRows() directly.
 */
#include "config/lists/list_page.h"

#include <QTreeWidgetItem>

#include "config/app/pabxcfg_strings.h"
#include "config/controls/repbar_list.h"
#include "ui/pabx_text.h"

LogicListPage::LogicListPage(CData_All &data, std::uint32_t listId, const std::string &caption, QWidget *parent,
                             std::unique_ptr<lists::ListPageLogic> logic)
    : CDlgP_LstData(data, listId, caption, parent), m_logic(std::move(logic))
{
}

// The text is cleared first, so a page without info text returns false and an empty string.
bool LogicListPage::GetInfoText(std::string *text)
{
    text->clear();
    if (!m_logic->InfoTextId())
        return false;
    *text = ui::PabxBytes(QString::fromStdString(PabxcfgStrings().text(m_logic->InfoTextId())));
    // The label breaks lines at the line feed alone.
    std::erase(*text, '\r');
    return true;
}

void LogicListPage::InitColumns()
{
    if (!m_logic->List())
        return;
    const std::vector<editors::ListColumn> columns = m_logic->Columns();
    // Owns the converted titles while `table` points into them. It is filled completely before
    // c_str() is taken, because growing the vector could move the strings.
    std::vector<std::string> titles;
    for (const editors::ListColumn &column : columns)
        titles.push_back(ui::QtText(column.title).toStdString());
    std::vector<RepBarColumn> table;
    for (std::size_t c = 0; c < columns.size(); ++c)
        table.push_back({titles[c].c_str(), columns[c].width});
    const int rows = static_cast<int>(m_logic->Rows().size());
    m_wndList->ColumnInit(static_cast<int>(table.size()), rows, 10, table.data(), 1, m_logic->SpaceBelow(), 20, 20);
}

// Saving has nothing to write here and succeeds; any other mode redraws the list.
bool LogicListPage::MoveDialog(int mode)
{
    if (!m_logic->List())
        return false;
    if (mode == kSave)
        return true;
    InitColumns();
    LayoutPage();
    ShowRows(PageRows());
    return true;
}

void LogicListPage::ShowRows(const std::vector<editors::ListRow> &rows)
{
    // Sets the number of items first, as the loop uses topLevelItem(r) without a check.
    CListCtrl_RepBar::SetRowCount(m_wndList, static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        QTreeWidgetItem *item = m_wndList->topLevelItem(r);
        // Missing cells are written as empty text, so a reused item does not keep old content: two
        // cells in a three-column list blank the third.
        for (int c = 0; c < m_wndList->columnCount(); ++c)
            item->setText(c, c < static_cast<int>(rows[r].cells.size()) ? ui::QtText(rows[r].cells[c]) : QString());
        // The record's id travels with the row's first column.
        item->setData(0, Qt::UserRole, rows[r].id);
    }
    ShowCount();
}
