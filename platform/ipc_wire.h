#pragma once
// Packets between the message sockets of two processes (internal to platform/).
// One packet per SOCK_SEQPACKET record, little-endian:
//   u32 magic "PBXM", u8 kind, u8 status, u16 reserved, u32 target, u32 message,
//   u64 wParam, i64 lParam, u32 data length, data.
// Only integers and copied bytes travel; the receiver learns the sender from the socket.

#include "platform/message.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform::ipc {

enum class PacketKind : std::uint8_t {
    Post = 1,   // no answer
    Send = 2,   // answered by one Reply on the same connection
    Reply = 3,  // lParam = the handler's result
};

enum class ReplyStatus : std::uint8_t {
    Delivered = 0,
    NoTarget = 1, // the target is not (or no longer) there
};

struct Packet {
    PacketKind kind = PacketKind::Post;
    ReplyStatus status = ReplyStatus::Delivered;
    Handle target = 0;
    MessageId message = 0;
    WParam wParam = 0;
    LParam lParam = 0;
    std::vector<std::uint8_t> data;
};

inline constexpr std::size_t kHeaderSize = 36;
// Copy-data payloads above this are refused before they reach a socket.
inline constexpr std::size_t kMaxPayload = 64 * 1024;

std::vector<std::uint8_t> encode(const Packet &packet);
// nullopt for anything that is not a whole, well-formed packet.
std::optional<Packet> decode(std::span<const std::uint8_t> bytes);

} // namespace platform::ipc
