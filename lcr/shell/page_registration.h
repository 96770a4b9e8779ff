#pragma once
// Fills the detail view's page table with every page this build has.

#include "lcr/download/download_services.h"

namespace lcr {

class DetailPageTable;

void RegisterTarifloadPages(DetailPageTable &table, const DownloadServices &services);

} // namespace lcr
