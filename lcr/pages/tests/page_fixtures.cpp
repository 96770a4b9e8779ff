/*
 * Builds the document and the services that the page tests share, and lets a test replace the
 * document's providers directly.
 */
#include "lcr/pages/tests/page_fixtures.h"

namespace lcr::test {

PageTest::PageTest(std::uint32_t features)
    : doc(std::make_unique<CTarifloadDoc>(Environment(features), true)),
      services(std::make_unique<PageServices>(*doc, &status)) {}

std::string PageTest::Text(unsigned id) const { return services->Text(id); }

void PageTest::SetProviders(const std::vector<ProviderRecord> &records) {
    doc->m_pProviderList = records;
    doc->m_nProviders = int(records.size());
    // Counted anew, since the list is assigned past the document's own loading.
    doc->m_nSelectedProviders = 0;
    for (const ProviderRecord &record : records)
        doc->m_nSelectedProviders += record.IsSelected();
}

} // namespace lcr::test
