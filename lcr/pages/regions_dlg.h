#pragma once
// CRegionsDlg, the detail page of the zone section: its numbers, or the places of
// "TownN.dat" with their region types, sortable by a column.

#include "lcr/lists/owner_drawn_list.h"
#include "lcr/pages/page_widgets.h"
#include "lcr/pages/regions.h"
#include "lcr/view/detail_page_dlg.h"

namespace lcr {

class CRegionsDlg : public CDetailPageDlg {
public:
    CRegionsDlg(const PageContext &context, QWidget *parent);
    ~CRegionsDlg() override;

    void OnUpdate(std::uint32_t hint) override;
    CRowListCtrl &List() { return *m_list; }
    RegionsPage &Logic() { return m_logic; }
    void OnColumnClick(int column);

private:
    void ShowRows();

    WindowStatusBar m_status;
    PageServices m_services;
    RegionsPage m_logic;
    CRowListCtrl *m_list;
};

} // namespace lcr
