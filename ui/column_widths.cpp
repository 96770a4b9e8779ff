/*
 * Converts column widths to and from a byte string with four bytes per column, lowest byte first.
 */
#include "ui/column_widths.h"

#include <cstdint>

namespace ui {

std::vector<int> ColumnWidthsFromValue(const std::optional<std::string> &stored, const std::vector<int> &headerWidths)
{
    if (!stored || stored->size() != headerWidths.size() * 4)
        return headerWidths;
    std::vector<int> widths;
    for (std::size_t i = 0; i < headerWidths.size(); ++i) {
        std::uint32_t width = 0;
        // Starts at the highest byte: 2C 01 00 00 gives 0x12C, which is 300.
        for (int b = 3; b >= 0; --b)
            width = (width << 8) | static_cast<unsigned char>((*stored)[i * 4 + static_cast<std::size_t>(b)]);
        // Compared while still unsigned, so a huge stored value becomes the cap and not a negative
        // width.
        widths.push_back(width > kMaxStoredColumnWidth ? kMaxStoredColumnWidth : static_cast<int>(width));
    }
    return widths;
}

std::string ColumnWidthsValue(const std::vector<int> &widths)
{
    std::string value;
    for (int width : widths) {
        const auto w = static_cast<std::uint32_t>(width < 0 ? 0 : width);
        for (int b = 0; b < 4; ++b)
            value += static_cast<char>((w >> (8 * b)) & 0xFF);
    }
    return value;
}

} // namespace ui
