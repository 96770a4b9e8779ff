#pragma once
// The framing of the serial link protocol library PortV24: each message travels as one frame
//   0xA5, n (1..255), the n bytes of the message, check
// with the check the XOR of n and the message bytes. A receiver hunts for 0xA5, waits for the
// whole frame, and drops a frame whose check disagrees (and hunts on from the byte after its
// 0xA5), so a short or damaged frame never becomes a message.

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

namespace portv24 {

inline constexpr std::uint8_t kFrameStart = 0xA5;
inline constexpr std::size_t kLargestMessage = 255;

using Bytes = std::vector<std::uint8_t>;

// Nothing for an empty message or one over 255 bytes.
std::optional<Bytes> Frame(std::span<const std::uint8_t> message);

class Deframer {
public:
    // Takes received bytes; the messages they complete queue up.
    void Take(std::span<const std::uint8_t> bytes);
    // The oldest whole message, in order.
    std::optional<Bytes> Next();
    std::size_t Waiting() const { return m_messages.size(); }
    // Frames dropped for their check, and bytes skipped while hunting.
    std::size_t Dropped() const { return m_dropped; }

private:
    void Scan();

    Bytes m_pending;
    std::deque<Bytes> m_messages;
    std::size_t m_dropped = 0;
};

} // namespace portv24
