#pragma once
// The regions page's logic: the zone section's numbers, or the places of
// "TownN.dat" classified by them, and the page's sort.
//
// The zone section (lead byte, then nibbles): group 0 of the numbers, a 0xB, group
// 1, a 0xB, and 0xD at the end. In a group the numbers are 2 digits wide at first
// and each 0xA makes the following ones a digit wider. Numbers of group 0 are
// region type 1, those of group 1 type 2; an area code in neither is type 3.
//
// "TownN.dat": records of an area code without its leading 0, NUL, the place name,
// NUL, one spare byte, NUL. The page writes the record's type digit ('1'..'3')
// into its spare byte.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lcr/core/nibbles.h"
#include "lcr/pages/page_services.h"

namespace lcr {

struct RegionRow {
    std::string_view place; // into the "TownN.dat" contents (Windows-1252); "-" without them
    std::string code;  // "0" and the digits
    char type = '3';   // '1', '2' or '3'
    unsigned TypeText() const { return 301u + unsigned(type - '1'); }
};

struct TownRecord {
    std::size_t code = 0, codeLength = 0;
    std::size_t place = 0, placeLength = 0;
    std::size_t spare = 0; // offset of the spare byte
};

// The whole records of the file; one cut short at the end is left out.
std::vector<TownRecord> ParseTownRecords(std::string_view data);

// One row per number of the section, without places.
std::vector<RegionRow> ZoneNumberRows(Bytes zoneSection);

// One row per record, classified by the section; writes each record's type digit.
// Only codes of 2 to 6 digits can match. The rows' places point into townData.
std::vector<RegionRow> ClassifyRegions(Bytes zoneSection, std::string &townData, const std::vector<TownRecord> &records);

// The page's sort order: place names, area codes or types, byte by byte unsigned.
int CompareRegionRows(const RegionRow &a, const RegionRow &b, int column);

class RegionsPage {
public:
    // Reads "TownN.dat" and resets the sort column shared by every regions page.
    explicit RegionsPage(const PageServices &services);

    bool HasTownData() const { return m_townData.has_value(); }
    // Tree item data: true when the page filled its rows anew.
    bool OnUpdate(std::int64_t lParam);
    const std::vector<RegionRow> &Rows() const { return m_rows; }
    // A click on a column title: true when the rows were sorted by it.
    bool OnColumnClick(int column);
    static int SortColumn() { return s_sortColumn; }
    // What the page's destruction traces.
    void OnDestroy();

private:
    const PageServices &m_services;
    std::optional<std::string> m_townData;
    std::vector<TownRecord> m_records;
    std::vector<RegionRow> m_rows;
    std::uint16_t m_currentItem = 0;
    static int s_sortColumn;
};

} // namespace lcr
