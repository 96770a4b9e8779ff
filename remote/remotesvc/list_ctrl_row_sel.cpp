/*
 * Sets up a tree view on its own item model as a report list and tells callers which row is
 * selected.
 */
#include "remote/remotesvc/list_ctrl_row_sel.h"

#include "ui/report_list.h"
#include "ui/text_fit.h"

namespace remotesvc {

CListCtrlRowSel::CListCtrlRowSel(QWidget *parent) : QTreeView(parent)
{
    setModel(&m_model);
    ui::SetUpReportList(this);
    setItemDelegate(new ui::FitTextDelegate(&ui::FitTextToWidth, 4, 12, this));
    setIconSize(QSize(16, 16));
}

// Returns -1 without a selection, so callers must test for it before using the row.
int CListCtrlRowSel::SelectedRow() const
{
    const auto rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.front().row();
}

} // namespace remotesvc
