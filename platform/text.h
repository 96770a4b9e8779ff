#pragma once
// Texts and numbers the way files and frames carry them.
//
// The data model keeps texts as Windows-1252 bytes, as the document files, the
// PABX blocks and the tables do; Qt and the sources speak UTF-8. These two
// converters are the only bridge between them. The five codes that Windows-1252
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the
// same value (U+0081 ...), so every byte survives a round trip.
//
// Numbers are formatted and parsed here without the C locale, so a German locale
// never turns "1.5" into "1,5" and no stray thousands separator appears.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Every byte becomes its character in UTF-8.
std::string cp1252ToUtf8(std::string_view bytes);

// Every character with a Windows-1252 form becomes that byte; any other character
// and every malformed UTF-8 sequence (one "?" per bad byte) becomes '?'.
std::string utf8ToCp1252(std::string_view utf8);
// The same, but a well-formed character without a Windows-1252 form is left out.
std::string utf8ToCp1252Dropping(std::string_view utf8);

// Decimal text of a value: "-42", "0", "4294967295". No blanks, no separators.
std::string formatInt(std::int64_t value);

// Hexadecimal text, at least minWidth digits with leading zeros: formatHex(0x4A, 8)
// is "0000004A" (the "%08X" of object ids). Upper-case unless upperCase is false.
std::string formatHex(std::uint64_t value, int minWidth = 0, bool upperCase = true);

// 0..15 for a hexadecimal digit ('0'-'9', 'A'-'F', 'a'-'f'), -1 for any other character.
int hexDigitValue(char ch);

// Strict parse: the whole text must be an optional sign and at least one digit of
// the base (10 or 16; no "0x" prefix), no blanks. Empty result when the text is not
// such a number or its value does not fit into 64 bits.
std::optional<std::int64_t> parseInt(std::string_view text, int base = 10);

// The lenient reading of atoi/strtol, which the file formats rely on: leading white
// space (blank, tab, CR, LF, VT, FF) is skipped, an optional '+' or '-' is taken,
// then digits of the base (with base 16 an optional "0x"/"0X" prefix) as far as they
// go; the rest of the text is ignored. Unlike atoi, a value beyond 64 bits does not
// wrap: it saturates to the int64 limit of its sign and `overflow` is set, so a
// caller's range check rejects it.
struct LeadingInt {
    std::int64_t value = 0;   // 0 when there are no digits, as atoi gives
    bool hasDigits = false;   // false: no digit at all ("", "abc", "-")
    bool overflow = false;    // the digits did not fit; value is saturated
    std::size_t end = 0;      // offset of the first byte not taken
};
LeadingInt parseLeadingInt(std::string_view text, int base = 10);

// atoi of the C library without its undefined overflow: parseLeadingInt's value
// clamped into int ("99999999999" gives INT_MAX, not a wrapped value).
int atoiSaturated(std::string_view text);

} // namespace platform
