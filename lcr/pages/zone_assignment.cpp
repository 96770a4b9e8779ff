/*
 * Lists the built-in international codes and edits which of them belong to a zone. Row i and zone
 * byte i stand for the same code, and a code has just one byte, so ticking it for one zone takes
 * it away from another. Show must choose the zone before OnTickChanged, which writes straight into
 * the caller's bytes.
 */
#include "lcr/pages/zone_assignment.h"

#include "lcr/core/builtin_international_codes.h"
#include "lcr/core/international_codes.h"
#include "lcr/core/lcr_trace.h"
#include "lcr/pages/page_texts.h"
#include "lcr/pages/provider_info.h"

namespace lcr {

std::vector<InternationalCodeRow> InternationalCodeRows(const PageServices &services, const CountryNames &names) {
    const Bytes table = BuiltInInternationalCodeTable();
    Trace(2, "international code table length " + std::to_string(table.size()));
    std::vector<InternationalCodeRow> rows;
    WalkInternationalCodes(table, [&](std::size_t index, std::string_view digits) {
        // Returning false stops the walk, but the rows gathered so far are still returned.
        if (index >= kZoneEntries) {
            services.Tell(kTextDataRefused, ui::Severity::Error);
            return false;
        }
        InternationalCodeRow row{"00" + std::string(digits), {}};
        if (const auto name = names.Find(digits))
            row.name = std::string(*name);
        rows.push_back(std::move(row));
        return true;
    });
    return rows;
}

std::vector<bool> ZoneAssignment::Show(int zone) {
    m_zone = zone;
    std::vector<bool> ticks(kZoneEntries);
    for (std::size_t i = 0; i < kZoneEntries; ++i)
        ticks[i] = m_zones[i] == zone;
    return ticks;
}

std::string ZoneAssignment::Caption(const std::string &format, int zone) {
    // Zones count from 0 internally, so zone 0 is captioned 1.
    const int number = zone + 1;
    return FormatValues(format, &number, 1);
}

void ZoneAssignment::OnTickChanged(int row, bool ticked) {
    if (row < 0 || row >= int(kZoneEntries))
        return;
    m_zones[std::size_t(row)] = ticked ? std::uint8_t(m_zone) : kNoZone;
}

} // namespace lcr
