/*
 * Builds the text of trace lines within fixed sizes. FormatText and HexText prepare the caller's
 * text, and BuildLine puts stamp, prefix and separator before it and the line break after it. Text
 * that is too long is cut and not reported.
 */
#include "remote/statview/trace_line.h"

#include <cstdio>

namespace statview {

std::string BuildLine(const LineStyle &style, unsigned level, const platform::WallTime *stamp,
                      std::string_view text)
{
    std::string line;
    line.reserve(kLineBufferSize);
    if (stamp) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "[%02d:%02d:%02d.%03d] ", stamp->hour, stamp->minute, stamp->second,
                      stamp->millisecond);
        line += buffer;
    }
    line += style.prefix;
    line += level == 1 ? style.firstLevelText : style.detailText;
    line += text;
    constexpr std::size_t kTextRoom = kLineBufferSize - 3; // "\r\n" and the zero
    // The cut comes before "\r\n" is added, so even a shortened line keeps its line break.
    if (line.size() > kTextRoom)
        line.resize(kTextRoom);
    line += "\r\n";
    return line;
}

std::string FormatText(const char *format, va_list args)
{
    char buffer[kLineBufferSize];
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    if (n < 0)
        return {};
    // vsnprintf returns the length the whole text would have had: for 500 characters n is 500, but
    // the buffer holds only 239.
    return std::string(buffer, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buffer - 1));
}

std::string HexText(std::string_view text, const std::uint8_t *bytes, std::size_t count)
{
    constexpr std::size_t kRoom = kHexTextBufferSize - 1;
    std::string out(text.substr(0, kRoom));
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // 85 bytes without a leading text give 254 characters, so one more is begun and the resize
    // below trims 257 to 255.
    for (std::size_t i = 0; i < count && out.size() < kRoom; ++i) {
        if (i > 0)
            out += ' ';
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 0x0F];
    }
    if (out.size() > kRoom)
        out.resize(kRoom);
    return out;
}

} // namespace statview
