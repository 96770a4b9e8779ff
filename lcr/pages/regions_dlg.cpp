/*
 * Shows the rows that RegionsPage works out in a three-column list and passes tree updates and
 * title clicks on to it. When the logic reports new or reordered rows, ShowRows copies them all
 * into the list again. The column widths come from the stored setting and go back there on
 * destruction.
 */
#include "lcr/pages/regions_dlg.h"

#include <QApplication>
#include <QHeaderView>

#include "lcr/pages/column_setting.h"
#include "lcr/pages/page_texts.h"

namespace lcr {

// m_services is built with the address of m_status, and m_logic with m_services, so the header has
// to declare them in this order.
CRegionsDlg::CRegionsDlg(const PageContext &context, QWidget *parent)
    : CDetailPageDlg(143, context, parent), m_status(this), m_services(context.document, &m_status, &context.prompter),
      m_logic(m_services), m_list(FillPageWithList(this, "list1036")) {
    const QStringList titles = Titles(m_services, kTextRegionColumns, 3);
    m_list->SetColumns(titles, StoredColumnWidths(m_services, *m_list, titles, kRegionsColumns));
    // Without places the numbers keep the section's order.
    m_list->header()->setSectionsClickable(m_logic.HasTownData());
    connect(m_list->header(), &QHeaderView::sectionClicked, this, [this](int column) { OnColumnClick(column); });
    OnInitDialog();
}

CRegionsDlg::~CRegionsDlg() {
    m_logic.OnDestroy();
    StoreColumnWidths(m_services, m_list->ColumnWidths(), kRegionsColumns);
}

void CRegionsDlg::OnUpdate(std::uint32_t hint) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The item is the hint's upper 16 bits, so 0x00030000 means item 3. For item 0 or the current
    // item the list stays as it is.
    const bool filled = m_logic.OnUpdate(std::int64_t(hint));
    if (filled)
        ShowRows();
    QApplication::restoreOverrideCursor();
}

void CRegionsDlg::ShowRows() {
    m_list->setUpdatesEnabled(false);
    const auto &rows = m_logic.Rows();
    m_list->Model().setRowCount(0);
    m_list->SetRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const RegionRow &row = rows[std::size_t(r)];
        m_list->SetText(r, 0, FromCp1252(std::string(row.place)));
        m_list->SetText(r, 1, Utf8(row.code));
        m_list->SetText(r, 2, Text(row.TypeText()));
    }
    m_list->setUpdatesEnabled(true);
}

void CRegionsDlg::OnColumnClick(int column) {
    if (m_logic.OnColumnClick(column))
        ShowRows();
}

} // namespace lcr
