/*
 * Packs the dialling codes into a table of nibbles, built on the first call and kept for the
 * program's life. The groups hold codes of one, two, three digits and so on, so a code needs no
 * end mark: 0xC moves on to the next length and 0xD ends the table. The table starts 00 17 C2 02
 * 73, for 1, 7, then 20, 27 and the 3 of 30.
 */
#include "lcr/core/builtin_international_codes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lcr {

namespace {

// Codes by length; "a-b" stands for every code from a to b.
const char *const kCodes[] = {
    "1 7",
    "20 27 30 31 32 33 36 40 41 43 44 45 46 47 48 51 52 53 54 55 56 57 58 60 61 62 63 64 65 66 81 82 84 86 "
    "90 91 92 93 94 95 98",
    "212 213 216 218 220-269 290 291 297 298 299 322 331 349-359 370-378 380 381 385 386 387 389 390 396 411 "
    "420 421 423 431 468 500-509 590-599 643 649 670 671 673-692 731 732 733 736 737 743 850 852 853 855 856 "
    "871 872 873 874 880 886 960-968 971-977 993-998",
    "1204 1242 1246 1250 1264 1268 1284 1306 1340 1345 1403 1416 1418 1441 1473 1506 1514 1519 1604 1613 1649 "
    "1664 1709 1758 1767 1784 1787 1808 1809 1819 1867 1868 1869 1876 1902 1905 1907 3120 3902 4175 6721 6722 "
    "6723 6724 6993 7095 7377 7379 7812",
    "44131 44171 44181 90392",
};

// Fills each byte from its high half. An odd count of nibbles leaves the last low half 0.
class NibbleWriter {
public:
    void Put(std::uint8_t nibble) {
        if (m_high)
            m_bytes.push_back(std::uint8_t(nibble << 4));
        else
            m_bytes.back() |= nibble;
        m_high = !m_high;
    }
    // Pads with leading zeros up to length, as the reader can tell codes apart only by their
    // width: 7 at length 3 gives 0, 0, 7.
    void PutDigits(unsigned value, std::size_t length) {
        const std::string digits = std::to_string(value);
        for (std::size_t i = digits.size(); i < length; ++i)
            Put(0);
        for (char c : digits)
            Put(std::uint8_t(c - '0'));
    }
    std::vector<std::uint8_t> &Bytes() { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes{0x00}; // the lead byte
    bool m_high = true;
};

std::vector<std::uint8_t> MakeTable() {
    NibbleWriter out;
    std::size_t length = 1;
    for (const char *group : kCodes) {
        if (length > 1)
            out.Put(0xC);
        const std::string text = group;
        std::size_t at = 0;
        while (at < text.size()) {
            std::size_t end = text.find(' ', at);
            if (end == std::string::npos)
                end = text.size();
            // Codes must be parted by exactly one space: a second would make an empty item, on
            // which stoul throws.
            const std::string item = text.substr(at, end - at);
            const std::size_t dash = item.find('-');
            const unsigned first = unsigned(std::stoul(item.substr(0, dash)));
            const unsigned last = dash == std::string::npos ? first : unsigned(std::stoul(item.substr(dash + 1)));
            // A range is written out code by code, so 220-269 takes fifty places.
            for (unsigned code = first; code <= last; ++code)
                out.PutDigits(code, length);
            at = end + 1;
        }
        ++length;
    }
    out.Put(0xD);
    return std::move(out.Bytes());
}

} // namespace

Bytes BuiltInInternationalCodeTable() {
    static const std::vector<std::uint8_t> table = MakeTable();
    return table;
}

} // namespace lcr
