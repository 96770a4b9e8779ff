/*
 * Gives the record classes their shared helpers: access to the capability table, character
 * translation, and the building of keys, ids and column texts. Caps() is the one way to the table
 * here, and MsnIntLen() and ClearRepeated() go through it on each call, so they follow whichever
 * edition is current. The rest works only on its arguments or passes them on to CData_Types and
 * Res().
 */
#include "data/records/record_base.h"

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstdio>

#include "data/cdata_types.h"
#include "data/edition_context.h"

namespace records {

const Properties &Caps()
{
    return EditionContext::Current().props;
}

int MsnIntLen()
{
    return Caps().m_iMsnIntLen & 0xFF;
}

int RangeClamp(int value, int max, int min)
{
    return CData_Types::Range(value, max, min);
}

void PcToPabx(std::string &bytes)
{
    // The translation gets the string's own buffer and length, so the text keeps its size.
    CData_Types::AnsiToPabx(reinterpret_cast<std::uint8_t *>(bytes.data()), static_cast<int>(bytes.size()));
}

void PabxToPc(std::string &bytes)
{
    CData_Types::PabxToAnsi(reinterpret_cast<std::uint8_t *>(bytes.data()), static_cast<int>(bytes.size()));
}

std::string Format(const char *format, ...)
{
    // vsnprintf cuts a longer result to 255 characters and still ends it with a zero.
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

NumberedKey::NumberedKey(std::string_view prefix, std::size_t number, std::size_t width)
{
    // Twenty digits hold the largest 64-bit number.
    char digits[20];
    const auto count = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, number).ptr - digits);
    // The digits get their space first, then the zeros, then the prefix. For "uiOutPortId", 3 and
    // width 2, count is 1, zeros 1 and kept 11, giving 13 characters. The text has no closing
    // zero; m_size marks its end.
    const std::size_t zeros = std::min(width > count ? width - count : 0, kCapacity - count);
    const std::size_t kept = std::min(prefix.size(), kCapacity - count - zeros);
    char *out = std::copy_n(prefix.data(), kept, m_text);
    out = std::fill_n(out, zeros, '0');
    out = std::copy_n(digits, count, out);
    m_size = static_cast<std::size_t>(out - m_text);
}

std::uint32_t WithPort(std::uint32_t id, int port)
{
    // Only bits 8 to 15 change: 0x12030405 with port 7 becomes 0x12030705.
    return (id & 0xFFFF00FFu) | (static_cast<std::uint32_t>(port & 0xFF) << 8);
}

} // namespace records

namespace records {

std::string JoinNonEmpty(std::span<const std::string> texts, const char *separator)
{
    std::string joined;
    for (const std::string &text : texts) {
        if (text.empty())
            continue;
        // Empty texts were skipped, so joined is empty only before the first one: "11", "", "12"
        // gives "11,12".
        if (!joined.empty())
            joined += separator;
        joined += text;
    }
    return joined;
}

int ClearRepeated(std::span<std::string> members)
{
    if (!Caps().m_fSignalInOut)
        return 1;
    // An empty member repeats nothing (clearing its empty repeats changes nothing).
    // Members are numbers of a few digits: compared in place, not by a call each.
    const auto same = [](const std::string &a, const std::string &b) {
        if (a.size() != b.size())
            return false;
        for (std::size_t k = 0; k < a.size(); ++k)
            if (a[k] != b[k])
                return false;
        return true;
    };
    // The first occurrence stays and later ones are emptied in place, so positions do not shift:
    // "11", "12", "11" becomes "11", "12", "".
    for (std::size_t i = 0; i < members.size(); ++i)
        if (!members[i].empty())
            for (std::size_t j = i + 1; j < members.size(); ++j)
                if (same(members[j], members[i]))
                    members[j].clear();
    return 1;
}

} // namespace records

namespace records {

int ColumnWidth(std::span<const Column> columns, int column)
{
    // A negative column or one past the table gives 0 instead of reading outside it.
    return column >= 0 && static_cast<std::size_t>(column) < columns.size() ? columns[static_cast<std::size_t>(column)].width : 0;
}

std::string ColumnTitle(std::span<const Column> columns, int column)
{
    return column >= 0 && static_cast<std::size_t>(column) < columns.size()
               ? Res(columns[static_cast<std::size_t>(column)].title)
               : std::string();
}

} // namespace records
