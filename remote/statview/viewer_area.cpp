/*
 * Keeps one zero-terminated text in a fixed block of memory: lines are added behind it, and taking
 * it leaves the block empty. Neither function locks anything, so callers sharing the block must do
 * that themselves.
 */
#include "remote/statview/viewer_area.h"

#include <cstring>

namespace statview {

namespace {

std::size_t textLength(const char *area, std::size_t size)
{
    const void *zero = std::memchr(area, 0, size);
    return zero ? static_cast<std::size_t>(static_cast<const char *>(zero) - area) : size;
}

} // namespace

bool AppendToArea(char *area, std::size_t size, std::string_view line)
{
    if (size == 0)
        return false;
    std::size_t used = textLength(area, size);
    if (used == size) { // damaged: nobody can read it as a text
        area[0] = 0;
        used = 0;
    }
    // The + 1 is the zero: with 13 used of 16, a line of 2 still fits.
    if (used + line.size() + 1 > size)
        return false;
    std::memcpy(area + used, line.data(), line.size());
    area[used + line.size()] = 0;
    return true;
}

std::string TakeFromArea(char *area, std::size_t size)
{
    if (size == 0)
        return {};
    const std::size_t used = textLength(area, size);
    std::string text(area, used == size ? 0 : used);
    area[0] = 0;
    return text;
}

} // namespace statview
