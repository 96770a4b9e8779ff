#pragma once
// The fixed-number page's logic. The section (lead byte, then nibbles) holds
// entries: the number's digits, a type nibble of 10 or more, two charges of three
// nibbles, and two more for type 0xC; 0xD where an entry would start ends it.
// "SpecialN.dat" gives descriptions: pairs of zero-terminated texts, a number
// prefix and its description.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lcr/core/nibbles.h"
#include "lcr/pages/page_services.h"

namespace lcr {

struct FixNumberRow {
    std::string number;
    std::string description;           // Windows-1252 bytes
    std::array<std::string, 4> charges; // "d,dd"; columns 2 to 5
};

// The rows of the section. A 0xD within an entry, or the section's end, ends the
// entry with what it has and the walk with it. The description is the first
// pair's whose prefix starts the number; a pair cut short at the file's end is
// not used.
std::vector<FixNumberRow> FixNumberRows(Bytes section, std::optional<std::string_view> special);

class FixNumbersPage {
public:
    explicit FixNumbersPage(const PageServices &services) : m_services(services) {}
    // Refills on every call: reads "SpecialN.dat" afresh.
    void OnUpdate();
    const std::vector<FixNumberRow> &Rows() const { return m_rows; }

private:
    const PageServices &m_services;
    std::vector<FixNumberRow> m_rows;
};

} // namespace lcr
