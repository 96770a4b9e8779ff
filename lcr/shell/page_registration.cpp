// The pages of the shell's own libraries; the provider pages come from theirs when this
// build has them.
#include "lcr/download/data_trans_dlg.h"
#include "lcr/settings/base_settings_dlg.h"
#include "lcr/shell/page_registration.h"
#include "lcr/view/detail_page_table.h"

namespace lcr {

void RegisterTarifloadPages(DetailPageTable &table, const DownloadServices &services) {
    RegisterSettingsPage(table);
    RegisterDataTransferPage(table, services);
#if TARIFLOAD_PROVIDER_PAGES
    RegisterProviderPages(table);
#endif
}

} // namespace lcr
