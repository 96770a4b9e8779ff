/*
 * Turns a raw charge block into the texts of the provider charge page. ProviderChargePage decodes
 * the tree item into a block number and a charge set, and MakeChargePage then reads the zone
 * nibbles and the three-byte cells. The zones come first because the highest one found fixes how
 * many columns are filled.
 */
#include "lcr/pages/charge_table.h"

#include "lcr/core/lcr_image.h"
#include "lcr/core/lcr_texts.h"
#include "lcr/core/lcr_trace.h"
#include "lcr/core/nibbles.h"

namespace lcr {

std::string HourTitle(int hour) { return std::to_string(hour) + " - " + std::to_string(hour + 1); }

ChargePageContent MakeChargePage(const std::uint8_t *block, int set, const std::vector<std::string> &countryNames) {
    ChargePageContent content;
    const Bytes bytes(block, kChargeBlockSize);
    if (!(block[4] & 0x01)) {
        const Bytes zones = bytes.subspan(kBlockZonesOffset);
        for (std::size_t i = 0; i < kMaxInternationalCodes; ++i) {
            const std::uint8_t zone = NibbleAt(zones, i);
            if (zone >= kInternationalZones)
                continue;
            // A code beyond the end of the names still gets an entry, an empty one.
            content.countries[zone].push_back(i < countryNames.size() ? countryNames[i] : std::string());
            content.highestZone = std::max(content.highestZone, int(zone));
        }
    }
    // Without international zones this is -1 + 8 + 1 = 8, the hour and seven national zones; with
    // zone 9 it is 18.
    content.columnCount = content.highestZone + kFirstInternationalColumn + 1;
    for (int h = 0; h < kChargeHours; ++h)
        for (int c = 1; c < content.columnCount; ++c) {
            // Cells lie hour by hour, 17 to an hour, and column 0 has none: hour 2, column 3
            // starts at 3 * (34 + 2) = 108 bytes into the cells.
            const std::uint8_t *cell = block + kBlockCellsOffset + 3 * (17 * h + c - 1);
            const ChargeDigits charge = CellCharge(cell, set);
            content.cells[std::size_t(h)][std::size_t(c)] = IsNoCharge(charge) ? "-" : ChargeText(charge);
        }
    return content;
}

bool ProviderChargePage::OnUpdate(std::int64_t lParam) {
    // Bit 31 goes into the item's high bits, so a second-set item never equals the
    // current one and always refills.
    const std::int64_t item = std::int64_t(std::int32_t(lParam)) >> 16;
    if (item == m_currentItem)
        return false;
    m_currentItem = std::uint16_t(item);
    if (m_currentItem == 0)
        return false;
    const CTarifloadDoc &doc = m_services.Doc();
    // Item numbers count from 1, as 0 means no item: lParam 0x00030000 gives item 3 and so block
    // 2.
    const int block = int(item & 0x7FFF) - 1;
    if (block < 0 || block >= int(doc.m_ppChargeBlocks.size()))
        return false;
    m_content = MakeChargePage(doc.m_ppChargeBlocks[std::size_t(block)], (item & 0x8000) ? 1 : 0, doc.m_pCountryNames);
    Trace(2, "max international zones: " + std::to_string(m_content.highestZone));
    return true;
}

} // namespace lcr
