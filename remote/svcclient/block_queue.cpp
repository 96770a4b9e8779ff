/*
 * Reads queued blocks piece by piece, with m_offset marking how far the oldest one has been read.
 */
#include "remote/svcclient/block_queue.h"

#include <algorithm>

namespace svcclient {

std::size_t BlockQueue::Read(std::span<std::uint8_t> buffer)
{
    if (m_blocks.empty())
        return 0;
    const std::vector<std::uint8_t> &oldest = m_blocks.front();
    const std::size_t count = std::min(buffer.size(), oldest.size() - m_offset);
    std::copy_n(oldest.begin() + static_cast<std::ptrdiff_t>(m_offset), count, buffer.begin());
    m_offset += count;
    // The offset belongs to the front block, so it restarts when that block goes.
    if (m_offset == oldest.size()) {
        m_blocks.pop_front();
        m_offset = 0;
    }
    return count;
}

} // namespace svcclient
