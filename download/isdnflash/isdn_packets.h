#pragma once
// The packets Isdnflash exchanges with the PABX through the client service library.
// Sent: 0xFE 0x20 0x20 before a text frame, 0xFE 0x00 0x00 before a binary frame, and
// the lone byte 0x1A that asks the PABX who it is. Received: [type][length, 2 bytes
// big-endian][one frame of that length]; the answer to 0x1A is read as text instead.
//
//   auto frame = download::PacketFrame(received);        // nothing for a lying length
//   auto who = download::ReadManufacturerReply(received);  // model, OEM version

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace download {

inline constexpr std::uint8_t kManufacturerQuery = 0x1A;
inline constexpr std::size_t kPacketHeader = 3;
inline constexpr std::size_t kReceiveCapacity = 2048;

std::string TextPacket(std::string_view frame);
std::vector<std::uint8_t> BinaryPacket(std::span<const std::uint8_t> frame);

// The frame of a received packet: the L bytes behind the header. Nothing when the
// header is incomplete or L claims more bytes than arrived.
std::optional<std::string> PacketFrame(std::span<const std::uint8_t> packet);

struct ManufacturerReply {
    std::string model;      // "K97n", "K53v", "K53wv", "K31/51", "Q31/51 ...", the operator's; or empty
    std::string oemVersion; // 4 characters behind "OEM" and the 3 after it; empty without "OEM"
    bool operatorModel = false;
};

// Reads the bytes received, no more: the first three (the header) and zero bytes
// count as separators.
ManufacturerReply ReadManufacturerReply(std::span<const std::uint8_t> reply);

} // namespace download
