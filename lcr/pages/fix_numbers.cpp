/*
 * Decodes the document's fixed-number section into rows of number, description and four charges.
 * OnUpdate loads the optional description file and passes it with the section to FixNumberRows,
 * which walks the nibbles once from front to back. Each helper call continues where the reader
 * stopped, so the order of reads must follow the entry layout.
 */
#include "lcr/pages/fix_numbers.h"

#include "lcr/core/lcr_texts.h"
#include "platform/files.h"

namespace lcr {

namespace {

constexpr std::uint8_t kEnd = 0xD;
constexpr std::uint8_t kFourCharges = 0xC;
constexpr std::uint64_t kMaxSpecialFileSize = 16u << 20;

// The first matching prefix wins, not the longest: with "01" listed before "0190", the number
// "01905" gets the text of "01".
std::optional<std::string_view> Description(std::string_view special, std::string_view number) {
    std::size_t at = 0;
    while (at < special.size()) {
        const std::size_t prefixEnd = special.find('\0', at);
        if (prefixEnd == std::string_view::npos)
            return std::nullopt;
        const std::size_t textEnd = special.find('\0', prefixEnd + 1);
        if (textEnd == std::string_view::npos)
            return std::nullopt;
        const std::string_view prefix = special.substr(at, prefixEnd - at);
        if (number.substr(0, prefix.size()) == prefix && prefix.size() <= number.size())
            return special.substr(prefixEnd + 1, textEnd - prefixEnd - 1);
        at = textEnd + 1;
    }
    return std::nullopt;
}

// The next charge, or nothing at a 0xD or the section's end.
std::optional<std::string> NextCharge(NibbleReader &reader) {
    ChargeDigits digits{};
    for (std::uint8_t &digit : digits) {
        const auto nibble = reader.Next();
        if (!nibble || *nibble == kEnd)
            return std::nullopt;
        digit = *nibble;
    }
    return ChargeText(digits);
}

} // namespace

std::vector<FixNumberRow> FixNumberRows(Bytes section, std::optional<std::string_view> special) {
    std::vector<FixNumberRow> rows;
    // Starts at nibble 2, just past the lead byte.
    NibbleReader reader(section, 2);
    while (true) {
        auto nibble = reader.Next();
        if (!nibble || *nibble == kEnd)
            return rows;
        FixNumberRow row;
        // Stops on the first nibble that is not a digit, which is then the type, the end mark or
        // nothing; it is already consumed.
        while (nibble && *nibble < 10) {
            row.number += DigitChar(*nibble);
            nibble = reader.Next();
        }
        if (special)
            if (const auto text = Description(*special, row.number))
                row.description = std::string(*text);
        const bool ended = !nibble || *nibble == kEnd;
        const std::uint8_t type = ended ? 0 : *nibble;
        bool whole = !ended;
        for (std::size_t i = 0; whole && i < 2; ++i) {
            const auto charge = NextCharge(reader);
            whole = charge.has_value();
            if (whole)
                row.charges[i] = *charge;
        }
        for (std::size_t i = 2; whole && i < 4; ++i) {
            // Other types carry two charges, which are repeated: columns 4 and 5 show the same as
            // 2 and 3.
            if (type != kFourCharges) {
                row.charges[i] = row.charges[i - 2];
                continue;
            }
            const auto charge = NextCharge(reader);
            whole = charge.has_value();
            if (whole)
                row.charges[i] = *charge;
        }
        // An entry cut short is still added, with the charges read so far; the rest stay empty.
        rows.push_back(std::move(row));
        if (!whole)
            return rows;
    }
}

void FixNumbersPage::OnUpdate() {
    // Cleared before the checks, so a document without a table leaves no old rows behind.
    m_rows.clear();
    const CTarifloadDoc &doc = m_services.Doc();
    if (!doc.m_pFixNumberTable || doc.m_nFixNumberTableLength <= 0)
        return;
    std::optional<std::string> special;
    if (const auto file = m_services.DataFile("SpecialN.dat"); !file.empty()) {
        platform::FileContents contents = platform::readWholeFile(file, kMaxSpecialFileSize);
        // Without a readable file the rows are still built, only with empty descriptions.
        if (contents.ok())
            special = std::move(contents.bytes);
    }
    m_rows = FixNumberRows(Bytes(doc.m_pFixNumberTable, std::size_t(doc.m_nFixNumberTableLength)), special);
}

} // namespace lcr
