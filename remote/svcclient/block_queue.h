#pragma once
// The blocks that have arrived on one connection, oldest first. A read takes at most
// the rest of the oldest block, so a block longer than the reader's buffer is read in
// several pieces and two blocks never run into one read.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

namespace svcclient {

class BlockQueue {
public:
    void Push(std::vector<std::uint8_t> block)
    {
        if (!block.empty())
            m_blocks.push_back(std::move(block));
    }
    // Copies what fits of the oldest block; the count copied.
    std::size_t Read(std::span<std::uint8_t> buffer);
    bool Empty() const { return m_blocks.empty(); }
    void Clear()
    {
        m_blocks.clear();
        m_offset = 0;
    }

private:
    std::deque<std::vector<std::uint8_t>> m_blocks;
    std::size_t m_offset = 0; // read so far of the oldest block
};

} // namespace svcclient
