#pragma once
// The configuration-transfer frame: [command][payload length L, 2 bytes big-endian][payload].
// 0x1C is a read request and its reply, 0x1D a write and its acknowledgement; the PABX answers
// every frame with one frame that repeats its command byte.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace protocol::frame {

inline constexpr std::uint8_t kReadRequest = 0x1C;
inline constexpr std::uint8_t kWrite = 0x1D;
inline constexpr std::size_t kHeaderSize = 3;

// The payload of a reply to a frame with command `sentCommand`: the reply must hold at least a
// header, repeat the command, and its length field must account for exactly the bytes received.
std::optional<std::span<const std::uint8_t>> ReplyPayload(std::span<const std::uint8_t> reply,
                                                          std::uint8_t sentCommand);

// Whether a frame's length field announces more bytes than came: such a frame was cut on the
// way and is a transfer error, not an answer that a record may refuse.
bool LengthRunsPastEnd(std::span<const std::uint8_t> frame);

// Writes the header in front of a payload of `length` bytes.
void PutHeader(std::span<std::uint8_t> frame, std::uint8_t command, std::size_t length);

} // namespace protocol::frame
