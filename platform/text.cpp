/*
 * Converts texts between Windows-1252 and UTF-8 and formats and parses integers without the C
 * locale. Both text directions share one table for 0x80..0x9F: bytes go through charOf and
 * appendUtf8, and UTF-8 goes through decodeUtf8 and byteOf. The parsers all rest on
 * parseLeadingInt, which saturates instead of wrapping; parseInt adds strict checks around it and
 * atoiSaturated narrows its value to int. The functions keep no state between calls.
 */
#include "platform/text.h"

#include <array>
#include <limits>

namespace platform {

namespace {

// Characters of 0x80..0x9F. The undefined codes stand for themselves.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, //
};

// Outside the table the byte value is the code point: 0xFC gives U+00FC, while 0x80 gives U+20AC.
char32_t charOf(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return kHighControls[byte - 0x80];
    return byte;
}

// Inverse of charOf. U+0080 gives no byte, since slot 0 holds the euro sign, but U+0081 is found
// in slot 1 and gives 0x81.
std::optional<unsigned char> byteOf(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<unsigned char>(c);
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == c)
            return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

// U+20AC takes the last branch and becomes E2 82 AC. There is no four-byte form, so characters
// beyond U+FFFF must not be passed in.
void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // Every character of the table lies in the basic plane.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one UTF-8 sequence at text[pos]; returns its length, 0 when malformed
// (overlong forms, surrogates and values beyond U+10FFFF count as malformed).
std::size_t decodeUtf8(std::string_view text, std::size_t pos, char32_t &c)
{
    // The caller must make sure that pos lies inside the text.
    const auto b0 = static_cast<unsigned char>(text[pos]);
    std::size_t len;
    // Smallest character that needs this length; anything below it is an overlong form. C0 AF
    // decodes to 0x2F, which is under 0x80, and is refused.
    char32_t min;
    if (b0 < 0x80) {
        c = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        len = 2, c = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, c = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, c = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is malformed; this check also keeps the loop below
    // inside the text.
    if (pos + len > text.size())
        return 0;
    for (std::size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(text[pos + i]);
        if ((b & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (b & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return len;
}

// 99 lies above both bases, so the single test against the base ends a number at a foreign
// character. In base 10 the letter 'a' gives 10 and ends it as well.
int digitValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return 99;
}

bool isCSpace(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

} // namespace

std::string cp1252ToUtf8(std::string_view bytes)
{
    std::string out;
    // A starting size only: a byte can grow to as many as three.
    out.reserve(bytes.size());
    for (char b : bytes)
        appendUtf8(out, charOf(static_cast<unsigned char>(b)));
    return out;
}

namespace {

std::string utf8ToCp1252With(std::string_view utf8, bool dropUnmapped)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t c = 0;
        const std::size_t len = decodeUtf8(utf8, pos, c);
        if (len == 0) {
            out += '?';
            // Skips one byte, not the whole supposed sequence, so a valid character right after a
            // broken lead byte is not lost.
            ++pos;
            continue;
        }
        const auto byte = byteOf(c);
        // Only this case depends on dropUnmapped; malformed bytes were already marked above in
        // either mode.
        if (byte)
            out += static_cast<char>(*byte);
        else if (!dropUnmapped)
            out += '?';
        pos += len;
    }
    return out;
}

} // namespace

std::string utf8ToCp1252(std::string_view utf8) { return utf8ToCp1252With(utf8, false); }

std::string utf8ToCp1252Dropping(std::string_view utf8) { return utf8ToCp1252With(utf8, true); }

std::string formatInt(std::int64_t value)
{
    // Built from the unsigned magnitude so that INT64_MIN needs no special case.
    std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value)
                                        : static_cast<std::uint64_t>(value);
    // Enough for the longest text, INT64_MIN, with 19 digits and a sign.
    char buf[24];
    char *p = buf + sizeof buf;
    // Digits come out lowest first, so the buffer is filled backwards. The body runs at least
    // once, which gives "0" for zero.
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        *--p = '-';
    return std::string(p, buf + sizeof buf);
}

std::string formatHex(std::uint64_t value, int minWidth, bool upperCase)
{
    const char *digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    // Filled from the end: every object id of a document save goes through here.
    char buffer[16];
    // Sixteen hex digits hold any 64-bit value; the padding is added to the string and does not
    // pass through this buffer.
    char *const end = buffer + sizeof buffer;
    char *first = end;
    do {
        *--first = digits[value & 0xF];
        value >>= 4;
    } while (value != 0);
    const std::size_t size = static_cast<std::size_t>(end - first);
    // A negative width counts as 0, since the cast would otherwise make it huge.
    const std::size_t width = minWidth > 0 ? static_cast<std::size_t>(minWidth) : 0;
    std::string out;
    if (width > size)
        out.assign(width - size, '0');
    out.append(first, size);
    return out;
}

LeadingInt parseLeadingInt(std::string_view text, int base)
{
    LeadingInt r;
    std::size_t pos = 0;
    while (pos < text.size() && isCSpace(text[pos]))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        negative = text[pos++] == '-';
    // strtol takes "0x" only when a hex digit follows; "0xg" reads as 0.
    if (base == 16 && pos + 2 < text.size() && text[pos] == '0' &&
        (text[pos + 1] == 'x' || text[pos + 1] == 'X') && digitValue(text[pos + 2]) < 16)
        pos += 2;
    // The magnitude may reach 2^63 for the most negative value.
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63
                                         : static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    std::uint64_t magnitude = 0;
    while (pos < text.size()) {
        const int d = digitValue(text[pos]);
        if (d >= base)
            break;
        r.hasDigits = true;
        if (!r.overflow) {
            // Tests magnitude * base + d > limit without computing it, as that could wrap. With
            // base 10, a positive sign and magnitude 922337203685477580, the digit 7 still fits,
            // because (limit - 7) / 10 equals the magnitude; for 8 the quotient is one less and
            // the overflow is set.
            if (magnitude > (limit - static_cast<std::uint64_t>(d)) / static_cast<std::uint64_t>(base)) {
                r.overflow = true;
                magnitude = limit;
            } else {
                magnitude = magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
            }
        }
        // Also runs after an overflow, so that end lies behind the whole run of digits.
        ++pos;
    }
    // Drops the position as well: "  -" reports end 0, not 3.
    if (!r.hasDigits)
        return LeadingInt{};
    r.end = pos;
    // Negating while unsigned is defined even for 2^63, which maps to INT64_MIN.
    r.value = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
    return r;
}

int hexDigitValue(char ch)
{
    const int value = digitValue(ch);
    return value < 16 ? value : -1;
}

// Refuses beforehand what parseLeadingInt would accept, namely leading white space and the 0x
// prefix, then requires that it used the whole text without overflow.
std::optional<std::int64_t> parseInt(std::string_view text, int base)
{
    if (text.empty() || isCSpace(text.front()))
        return std::nullopt;
    // x is not a hex digit, so no valid number is lost here.
    if (base == 16 && text.find_first_of("xX") != std::string_view::npos)
        return std::nullopt;
    const LeadingInt r = parseLeadingInt(text, base);
    if (!r.hasDigits || r.overflow || r.end != text.size())
        return std::nullopt;
    return r.value;
}

int atoiSaturated(std::string_view text)
{
    // The overflow flag can be ignored: a saturated value is an int64 limit and is clamped below
    // like any other value outside int.
    const std::int64_t v = parseLeadingInt(text, 10).value;
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

} // namespace platform
