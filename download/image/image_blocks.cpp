/*
 * Cuts a byte run into numbered blocks by plain arithmetic, with no state between calls; the last
 * block may be shorter.
 */
#include "download/image/image_blocks.h"

#include <algorithm>
#include <cstring>

namespace download {

std::uint32_t BlockCount(std::size_t total, std::uint32_t blockSize)
{
    const std::size_t size = std::max<std::uint32_t>(blockSize, 1);
    // Rounds up: 1,048,576 bytes in blocks of 1016 give 1032 full blocks and one of 64, so 1033.
    return static_cast<std::uint32_t>((total + size - 1) / size);
}

std::uint32_t CopyBlock(std::span<const std::uint8_t> source, std::uint32_t blockSize, std::uint32_t index,
                        std::span<std::uint8_t> buffer)
{
    const std::size_t size = std::max<std::uint32_t>(blockSize, 1);
    const std::size_t start = static_cast<std::size_t>(index) * size;
    // Must come before the subtraction below, which would wrap for a start past the end.
    if (start >= source.size())
        return 0;
    const std::size_t count = std::min(size, source.size() - start);
    if (buffer.size() < count + 1)
        return 0;
    std::memcpy(buffer.data(), source.data() + start, count);
    buffer[count] = 0;
    return static_cast<std::uint32_t>(count);
}

} // namespace download
