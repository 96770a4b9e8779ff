#pragma once
// The record text of a firmware release as the text download sends it: every
// record line ends in CR alone. A CR LF loses its LF; an LF without a CR before it
// (files written on Linux) becomes a CR, so that records never run together.
//
//   CChangeToIntel text;
//   text.Convert(fileText);
//   text.SetBlockSize(blockSize - 3);
//   while (std::uint32_t n = text.GetBlock(buffer, index++)) send(buffer, n);

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class CChangeToIntel {
public:
    CChangeToIntel() = default;

    // Forgets the converted text.
    void Clear();
    // Replaces the converted text with that of text.
    void Convert(std::string_view text);
    // Stores the block size (0 counts as 1) and returns the block count.
    std::uint32_t SetBlockSize(std::uint32_t size);
    // Block `index` into buffer (block size + 1 bytes) with a NUL behind it; the
    // character count, 0 at and past the end.
    std::uint32_t GetBlock(std::span<std::uint8_t> buffer, std::uint32_t index) const;

    std::uint32_t m_nBlockCount = 0;

private:
    std::string m_text;
    std::uint32_t m_nBlockSize = 1024;
};
