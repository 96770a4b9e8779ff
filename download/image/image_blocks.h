#pragma once
// Numbered blocks of a byte run, as both converters hand them to the download.

#include <cstdint>
#include <span>

namespace download {

// ceil(total / blockSize); a block size of 0 counts as 1.
std::uint32_t BlockCount(std::size_t total, std::uint32_t blockSize);

// Copies block `index` (at most blockSize bytes from index * blockSize on, no more
// than the source holds) into buffer, writes a NUL behind it and returns the count.
// Past the end, or when the buffer cannot hold the block and its NUL, nothing is
// copied and the result is 0: the caller takes 0 as the end.
std::uint32_t CopyBlock(std::span<const std::uint8_t> source, std::uint32_t blockSize, std::uint32_t index,
                        std::span<std::uint8_t> buffer);

} // namespace download
