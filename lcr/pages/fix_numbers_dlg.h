#pragma once
// CFixNumbersDlg, the detail page of the fixed numbers with their charges.

#include "lcr/lists/owner_drawn_list.h"
#include "lcr/pages/fix_numbers.h"
#include "lcr/pages/page_widgets.h"
#include "lcr/view/detail_page_dlg.h"

namespace lcr {

class CFixNumbersDlg : public CDetailPageDlg {
public:
    CFixNumbersDlg(const PageContext &context, QWidget *parent);
    ~CFixNumbersDlg() override;

    void OnUpdate(std::uint32_t hint) override;
    CRowListCtrl &List() { return *m_list; }

private:
    PageServices m_services;
    FixNumbersPage m_logic;
    CRowListCtrl *m_list;
};

} // namespace lcr
