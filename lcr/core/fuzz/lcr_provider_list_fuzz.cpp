// "Provider.Lst" and "CountryN.dat", files that come from outside.
#include <algorithm>
#include <cstdint>
#include <string>

#include "lcr/core/country_names.h"
#include "lcr/core/fuzz/fuzz_support.h"
#include "lcr/core/tarifload_doc.h"

using namespace lcr;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzz::Quiet();
    if (size == 0)
        return 0;
    // The first byte is the feature word's selection limit, the rest the list.
    const int limit = data[0];
    const Bytes list(data + 1, size - 1);
    DocumentEnvironment environment;
    environment.features = std::uint32_t(limit);
    CTarifloadDoc doc(environment, true);
    const int result = doc.AnalyzeProviderList(list);
    LCR_FUZZ_CHECK(result == (list.size() % sizeof(ProviderRecord) == 0 ? 1 : 0));
    LCR_FUZZ_CHECK(doc.m_nProviders == int(result ? list.size() / sizeof(ProviderRecord) : 0));
    LCR_FUZZ_CHECK(doc.m_nProviders == int(doc.m_pProviderList.size()));
    const int selected = int(std::count_if(doc.m_pProviderList.begin(), doc.m_pProviderList.end(),
                                           [](const ProviderRecord &r) { return r.IsSelected(); }));
    LCR_FUZZ_CHECK(doc.m_nSelectedProviders == selected);
    LCR_FUZZ_CHECK(selected <= std::max(limit, 1));

    // The same bytes as a country file: a name found lies inside the file.
    const std::string contents(reinterpret_cast<const char *>(data), size);
    const CountryNames names(contents);
    for (const char *digits : {"1", "49", "123", "1234", "44131", "999999"}) {
        if (const auto name = names.Find(digits)) {
            LCR_FUZZ_CHECK(name->size() < contents.size());
            LCR_FUZZ_CHECK(name->find('\0') == std::string_view::npos);
        }
    }
    return 0;
}
