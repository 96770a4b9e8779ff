/*
 * Wraps messages into checked frames and recovers them from a byte stream cut at arbitrary points.
 * Take appends to the pending bytes and Scan moves completed messages to the queue that Next
 * empties. An unfinished frame stays pending, so how the input is divided does not change the
 * messages.
 */
#include "lcr/serial/portv24_framing.h"

#include <algorithm>

namespace portv24 {

namespace {

// For the message 01 02 the check is 2 ^ 1 ^ 2 = 1, making the frame A5 02 01 02 01.
std::uint8_t Check(std::span<const std::uint8_t> message)
{
    std::uint8_t check = std::uint8_t(message.size());
    for (std::uint8_t b : message)
        check ^= b;
    return check;
}

} // namespace

std::optional<Bytes> Frame(std::span<const std::uint8_t> message)
{
    if (message.empty() || message.size() > kLargestMessage)
        return std::nullopt;
    Bytes frame{kFrameStart, std::uint8_t(message.size())};
    frame.insert(frame.end(), message.begin(), message.end());
    frame.push_back(Check(message));
    return frame;
}

void Deframer::Take(std::span<const std::uint8_t> bytes)
{
    m_pending.insert(m_pending.end(), bytes.begin(), bytes.end());
    Scan();
}

void Deframer::Scan()
{
    std::size_t at = 0;
    while (at < m_pending.size()) {
        if (m_pending[at] != kFrameStart) {
            ++at;
            ++m_dropped;
            continue;
        }
        if (at + 2 > m_pending.size())
            break;
        const std::size_t n = m_pending[at + 1];
        if (n == 0) {
            ++at;
            ++m_dropped;
            continue;
        }
        if (at + n + 3 > m_pending.size())
            break; // the rest has not come yet
        const std::span<const std::uint8_t> message(m_pending.data() + at + 2, n);
        // Only the start byte is skipped, since a real frame may begin inside the bad one: in A5
        // 02 A5 01 07 06 the first check fails, and the frame at the third byte yields message 07.
        if (Check(message) != m_pending[at + 2 + n]) {
            ++at;
            ++m_dropped;
            continue;
        }
        m_messages.emplace_back(message.begin(), message.end());
        at += n + 3;
    }
    // What remains is empty or begins with a start byte.
    m_pending.erase(m_pending.begin(), m_pending.begin() + long(at));
}

std::optional<Bytes> Deframer::Next()
{
    if (m_messages.empty())
        return std::nullopt;
    Bytes next = std::move(m_messages.front());
    m_messages.pop_front();
    return next;
}

} // namespace portv24
