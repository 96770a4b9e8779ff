// Tarifload's document file, as a user may open any file.
#include <cstdint>
#include <string>

#include "lcr/core/document_file.h"
#include "lcr/core/fuzz/fuzz_support.h"
#include "lcr/core/tarifload_doc.h"

using namespace lcr;

namespace {

std::string Stored(CTarifloadDoc &doc) {
    DocArchive ar{true, "fuzz", {}};
    doc.Serialize(ar);
    return ar.bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzz::Quiet();
    const std::string bytes(reinterpret_cast<const char *>(data), size);

    // A file read and written again reads back to what was written.
    if (const auto file = DecodeDocumentFile(bytes)) {
        LCR_FUZZ_CHECK(file->exceptions.size() <= 0xFFFF && file->providers.size() <= 0xFFFF);
        const std::string written = EncodeDocumentFile(*file);
        const auto again = DecodeDocumentFile(written);
        LCR_FUZZ_CHECK(again.has_value());
        LCR_FUZZ_CHECK(EncodeDocumentFile(*again) == written);
        LCR_FUZZ_CHECK(again->exceptions == file->exceptions);
        LCR_FUZZ_CHECK(again->providers.size() == file->providers.size());
    }

    // A document that refuses the file keeps what it had; one that takes it holds
    // its values within their ranges.
    CTarifloadDoc doc(DocumentEnvironment{}, true);
    doc.m_pProviderList = {ProviderRecord{{0x33, 0xD0}, 0, {'T'}}, ProviderRecord{{0x70, 0xD0}, 1, {'A'}}};
    doc.m_nProviders = 2;
    doc.m_nSelectedProviders = 1;
    const std::string before = Stored(doc);
    DocArchive ar{false, "fuzz", bytes};
    doc.Serialize(ar);
    LCR_FUZZ_CHECK(ar.refused == !DecodeDocumentFile(bytes).has_value());
    if (ar.refused) {
        LCR_FUZZ_CHECK(Stored(doc) == before);
        return 0;
    }
    LCR_FUZZ_CHECK(doc.m_nLcrMode >= 0 && doc.m_nLcrMode <= 2);
    LCR_FUZZ_CHECK(doc.m_nFallbackMode >= 0 && doc.m_nFallbackMode <= 2);
    LCR_FUZZ_CHECK(doc.m_nTotalFallbackDepth >= 0 && doc.m_nTotalFallbackDepth <= 10);
    LCR_FUZZ_CHECK(doc.m_nCarrierFallbackDepth >= 1 && doc.m_nCarrierFallbackDepth <= 4);
    LCR_FUZZ_CHECK(doc.m_nBaseMode >= 0 && doc.m_nBaseMode <= 1 && doc.m_nBaseMode2 >= 0 && doc.m_nBaseMode2 <= 1);
    LCR_FUZZ_CHECK(doc.m_nProviders == 2 && doc.m_nSelectedProviders <= 2);
    // What the document stores loads back unchanged.
    const std::string stored = Stored(doc);
    CTarifloadDoc copy(DocumentEnvironment{}, true);
    copy.m_pProviderList = doc.m_pProviderList;
    copy.m_nProviders = doc.m_nProviders;
    DocArchive back{false, "fuzz", stored};
    copy.Serialize(back);
    LCR_FUZZ_CHECK(!back.refused);
    LCR_FUZZ_CHECK(Stored(copy) == stored);
    return 0;
}
