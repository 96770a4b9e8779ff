// The LCR table image from a data server, a file or the PABX: the check, the
// document's take-apart, the compaction and the removal of obsolete blocks.
#include <algorithm>
#include <cstdint>

#include "lcr/core/fuzz/fuzz_support.h"
#include "lcr/core/tarifload_doc.h"

using namespace lcr;

namespace {

// The document keeps its tables and blocks as pointers into m_pLcrTable; this tells whether such a
// range still lies within the table.
bool Inside(const CTarifloadDoc &doc, const std::uint8_t *p, std::size_t length) {
    const std::uint8_t *begin = doc.m_pLcrTable.data();
    return p >= begin && p + length <= begin + doc.m_pLcrTable.size();
}

// Run after the take-apart, the compaction and the removal alike, so that a count or pointer not
// brought up to date shows at the step that left it behind.
void CheckDocument(const CTarifloadDoc &doc) {
    LCR_FUZZ_CHECK(doc.m_nLcrTableLength == int(doc.m_pLcrTable.size()));
    LCR_FUZZ_CHECK(doc.m_nChargeBlocks == int(doc.m_ppChargeBlocks.size()));
    LCR_FUZZ_CHECK(doc.m_nProviders == int(doc.m_pProviderList.size()));
    const int selected = int(std::count_if(doc.m_pProviderList.begin(), doc.m_pProviderList.end(),
                                           [](const ProviderRecord &r) { return r.IsSelected(); }));
    LCR_FUZZ_CHECK(doc.m_nSelectedProviders == selected);
    // Without a table the pointers have nothing to lie in, so the checks below do not apply.
    if (doc.m_pLcrTable.empty())
        return;
    LCR_FUZZ_CHECK(Inside(doc, doc.m_pFixNumberTable, std::size_t(doc.m_nFixNumberTableLength)));
    LCR_FUZZ_CHECK(Inside(doc, doc.m_pZoneTable, std::size_t(doc.m_nZoneTableLength)));
    for (const std::uint8_t *block : doc.m_ppChargeBlocks)
        LCR_FUZZ_CHECK(Inside(doc, block, kChargeBlockSize));
    // Whatever the document keeps is an image it would take again.
    LCR_FUZZ_CHECK(CTarifloadDoc::CheckLCRTable(doc.m_pLcrTable) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzz::Quiet();
    const Bytes image(data, size);
    const LcrImageLayout layout = WalkLcrImage(image);
    // The document's check and the walk must agree on every input, refused ones included.
    LCR_FUZZ_CHECK(CTarifloadDoc::CheckLCRTable(image) == (layout.valid() ? 0 : 1));
    // A refused image only leaves its dump behind (the unit tests look at that);
    // the take-apart is what runs on the images that pass.
    if (!layout.valid())
        return 0;
    {
        // The mark is looked for at 1, then in steps of one record, so the remainder is 1 even for
        // an empty list.
        LCR_FUZZ_CHECK(layout.providerEnd % kImageProviderSize == 1 && image[layout.providerEnd] == 0xDD);
        // From here on each section must start exactly where the one before it ends, with no gap.
        LCR_FUZZ_CHECK(layout.international == layout.providerEnd + 1);
        LCR_FUZZ_CHECK(layout.fixNumbers == layout.international + layout.internationalLength);
        LCR_FUZZ_CHECK(layout.zones == layout.fixNumbers + layout.fixNumbersLength);
        LCR_FUZZ_CHECK(layout.chargeBlocks == layout.zones + layout.zonesLength);
        LCR_FUZZ_CHECK(layout.usedLength() + layout.spareBytes == size);
        LCR_FUZZ_CHECK(layout.spareBytes <= kMaxSpareChargeBytes);
        LCR_FUZZ_CHECK(layout.internationalCodes <= kMaxInternationalCodes);
    }

    DocumentEnvironment environment;
    // The walk never looks at the image's first byte, so it can vary the selection limit without
    // making the image invalid.
    environment.features = size > 0 ? data[0] : 0;
    CTarifloadDoc doc(environment, true);
    LCR_FUZZ_CHECK(doc.OnNewLCRTable(image, true) == 0);
    // The document must keep the image without its spare bytes.
    LCR_FUZZ_CHECK(doc.m_nLcrTableLength == int(layout.usedLength()));
    LCR_FUZZ_CHECK(doc.m_nProviders == int(layout.providers()));
    CheckDocument(doc);

    // Taken before the compaction, which may shorten the table but not lengthen it.
    const int length = doc.m_nLcrTableLength;
    doc.OptimizeLCRTable();
    CheckDocument(doc);
    LCR_FUZZ_CHECK(doc.m_nLcrTableLength <= length);
    if (!doc.m_pProviderList.empty())
        doc.m_pProviderList[0].flags ^= ProviderRecord::kSelected;
    // The flag was flipped directly in the list, so the count has to be renewed here, or
    // CheckDocument would fail on the difference.
    doc.m_nSelectedProviders = int(std::count_if(doc.m_pProviderList.begin(), doc.m_pProviderList.end(),
                                                 [](const ProviderRecord &r) { return r.IsSelected(); }));
    doc.DeleteObsoleteChargeData();
    CheckDocument(doc);
    std::string name;
    std::uint16_t info = 0;
    // Tries an index just outside either end too: with 3 blocks, -1 and 3.
    for (int i = -1; i <= doc.m_nChargeBlocks; ++i)
        doc.GetProviderInfo(i, &name, &info);
    LCR_FUZZ_CHECK(name.size() <= 10);
    return 0;
}
