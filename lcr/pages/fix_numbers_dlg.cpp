/*
 * Shows the decoded fixed numbers in a six-column list that fills the page, and keeps the column
 * widths from one use to the next.
 */
#include "lcr/pages/fix_numbers_dlg.h"

#include "lcr/pages/column_setting.h"
#include "lcr/pages/page_texts.h"

namespace lcr {

CFixNumbersDlg::CFixNumbersDlg(const PageContext &context, QWidget *parent)
    : CDetailPageDlg(144, context, parent), m_services(context.document, nullptr, &context.prompter),
      m_logic(m_services), m_list(FillPageWithList(this, "list1037")) {
    const QStringList titles = Titles(m_services, kTextFixNumberColumns, 6);
    m_list->SetColumns(titles, StoredColumnWidths(m_services, *m_list, titles, kFixNumbersColumns));
    OnInitDialog();
}

// The list is a child of the page and is deleted only after this body, so its widths can still be
// read.
CFixNumbersDlg::~CFixNumbersDlg() { StoreColumnWidths(m_services, m_list->ColumnWidths(), kFixNumbersColumns); }

void CFixNumbersDlg::OnUpdate(std::uint32_t) {
    m_logic.OnUpdate();
    const auto &rows = m_logic.Rows();
    // Dropping all rows first removes the old texts before the new count is set.
    m_list->Model().setRowCount(0);
    m_list->SetRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const FixNumberRow &row = rows[std::size_t(r)];
        m_list->SetText(r, 0, Utf8(row.number));
        m_list->SetText(r, 1, FromCp1252(row.description));
        for (int c = 0; c < 4; ++c)
            m_list->SetText(r, 2 + c, Utf8(row.charges[std::size_t(c)]));
    }
}

} // namespace lcr
