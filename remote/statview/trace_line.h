#pragma once
// The text of one trace line, built without any I/O: time stamp, the module's
// prefix, the level's separator, the caller's text and "\r\n".
//
//   statview::LineStyle style{"Tarifload: ", "", "  ..."};
//   std::string line = statview::BuildLine(style, 1, &stamp, "Open");
//   // "[08:07:06.005] Tarifload: Open\r\n"

#include "platform/clock.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace statview {

// A line with its "\r\n" and terminating zero fits this buffer.
inline constexpr std::size_t kLineBufferSize = 240;
// The text StateTraceHex builds, with its terminating zero.
inline constexpr std::size_t kHexTextBufferSize = 256;

struct LineStyle {
    std::string prefix;         // "Isdnport: ", "Pabxsvc", ...
    std::string firstLevelText; // after the prefix at level 1
    std::string detailText;     // after the prefix at every other level
};

// The line; a text too long for the line buffer is cut so that the line, "\r\n" and
// the zero fit it. No stamp when stamp is null.
std::string BuildLine(const LineStyle &style, unsigned level, const platform::WallTime *stamp,
                      std::string_view text);

// printf-style formatting into a text no longer than a line can hold.
std::string FormatText(const char *format, va_list args);

// text, then "%02X " per byte, without the final blank, cut to what the hex buffer holds.
std::string HexText(std::string_view text, const std::uint8_t *bytes, std::size_t count);

} // namespace statview
