#pragma once
// The document that the link road's client sends and the benchmark replays: LCR settings, the
// given number of selected providers and a table of the given length.

#include "lcr/core/tarifload_doc.h"

namespace lcr::test {

inline void FillSampleDocument(CTarifloadDoc &doc, int providers, std::size_t tableLength, bool pabxDownload)
{
    doc.m_bLcrEnabled = true;
    doc.m_nLcrMode = 1;
    doc.m_nTotalFallbackDepth = 3;
    doc.m_strServerNumber = "0180512345";
    doc.m_strCarrierPrefix = "10";
    doc.m_bPabxDownload = pabxDownload;
    // Two- and three-digit codes: 010 01, 010 33, 010 088, then 010 1xy.
    const std::uint8_t first[][2] = {{0x01, 0xD0}, {0x33, 0xD0}, {0x08, 0x80}};
    for (int i = 0; i <= providers && i < 40; ++i) {
        ProviderRecord r;
        if (i < 3) {
            r.code[0] = first[i][0];
            r.code[1] = first[i][1];
        } else {
            r.code[0] = std::uint8_t(0x10 | (i / 10));
            r.code[1] = std::uint8_t((i % 10) << 4);
        }
        r.flags = i < providers ? ProviderRecord::kSelected : 0;
        doc.m_pProviderList.push_back(r);
    }
    doc.m_nProviders = int(doc.m_pProviderList.size());
    doc.m_nSelectedProviders = std::min(providers, 40);
    doc.m_pLcrTable.resize(tableLength);
    for (std::size_t i = 0; i < tableLength; ++i)
        doc.m_pLcrTable[i] = std::uint8_t(i * 13 + 1);
    doc.m_nLcrTableLength = int(tableLength);
    // The table is a byte run, not an image: nothing in it to compact or drop.
    doc.m_bTableOptimized = true;
    doc.m_nChargeBlocks = doc.m_nSelectedProviders;
}

} // namespace lcr::test
