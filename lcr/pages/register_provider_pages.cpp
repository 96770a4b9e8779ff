// The provider, region, fixed-number and charge pages and the custom provider
// dialog, as the detail view's page table makes them.
#include "lcr/pages/custom_provider_dlg.h"
#include "lcr/pages/provider_charge_dlg.h"
#include "lcr/pages/provider_info_dlg.h"
#include "lcr/pages/provider_sel_dlg.h"
#include "lcr/pages/fix_numbers_dlg.h"
#include "lcr/pages/regions_dlg.h"
#include "lcr/view/detail_page_table.h"
#include "lcr/view/item_data.h"

namespace lcr {

namespace {

template <class Page> PageFactory Factory() {
    return [](const PageContext &context, QWidget *parent) { return std::make_unique<Page>(context, parent); };
}

} // namespace

void RegisterProviderPages(DetailPageTable &table) {
    table.Register(kPageProviderSelection, Factory<CProviderSelDlg>());
    table.Register(kPageProviderInfo, Factory<CProviderInfoDlg>());
    table.Register(kPageProviderCharge, Factory<CProviderChargeDlg>());
    table.Register(kPageRegions, Factory<CRegionsDlg>());
    table.Register(kPageFixNumbers, Factory<CFixNumbersDlg>());
    table.SetCustomProviderEditor(&RunCustomProviderDialog);
}

} // namespace lcr
