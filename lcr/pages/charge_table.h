#pragma once
// The charge table of one provider: 24 hours by 17 zones (7 national, 10
// international), as the provider charge page shows a charge block read-only.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "lcr/pages/page_services.h"

namespace lcr {

inline constexpr int kChargeHours = 24;
inline constexpr int kChargeColumns = 18; // the hour and 17 zones
inline constexpr int kFirstInternationalColumn = 8;
inline constexpr int kInternationalZones = 10;

// "%d - %d": the hour h to h + 1.
std::string HourTitle(int hour);

struct ChargePageContent {
    std::array<std::vector<std::string>, kInternationalZones> countries; // per zone, the country texts
    int highestZone = -1;                                               // -1: no international zone
    int columnCount = kFirstInternationalColumn;                        // highest zone + 9
    std::array<std::array<std::string, kChargeColumns>, kChargeHours> cells; // column 0 unused; "-" for none
};

// The content of a block for charge set 0 or 1. With bit 0 of byte 4 set the
// provider has no international zones. Zone nibbles other than 0..9 name no zone.
ChargePageContent MakeChargePage(const std::uint8_t *block, int set, const std::vector<std::string> &countryNames);

// The widths of the 18 columns while some of them are taken away and put back.
class ChargeColumnWidths {
public:
    explicit ChargeColumnWidths(std::vector<int> widths) : m_widths(std::move(widths)) { m_widths.resize(kChargeColumns); }
    // Keeps the widths of the shown columns before the count changes; columns that
    // go keep theirs (at least 10) for when they come back.
    void Keep(int column, int width) { m_widths[std::size_t(column)] = std::max(width, 10); }
    int Width(int column) const { return m_widths[std::size_t(column)]; }
    const std::vector<int> &Widths() const { return m_widths; }

private:
    std::vector<int> m_widths;
};

class ProviderChargePage {
public:
    explicit ProviderChargePage(const PageServices &services) : m_services(services) {}
    // Tree item data (bit 15 of the item: the second charge set): true when the page
    // took a new block.
    bool OnUpdate(std::int64_t lParam);
    const ChargePageContent &Content() const { return m_content; }

private:
    const PageServices &m_services;
    std::uint16_t m_currentItem = 0;
    ChargePageContent m_content;
};

} // namespace lcr
