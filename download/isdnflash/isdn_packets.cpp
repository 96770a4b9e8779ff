/*
 * Wraps frames for sending to the PABX and takes received packets apart. Sent packets get a fixed
 * three-byte prefix that carries no length, while PacketFrame trusts a received header's length
 * just as far as bytes really arrived. ReadManufacturerReply ignores that length and searches the
 * whole reply as text, so the caller must know which of the two readers a packet needs.
 */
#include "download/isdnflash/isdn_packets.h"

#include "download/protocol/version_file.h"
#include "download/protocol/version_reply.h"

#include <algorithm>

namespace download {

namespace {

std::string Prefixed(std::uint8_t second, std::string_view body)
{
    std::string packet;
    packet.reserve(3 + body.size());
    packet.push_back(char(0xFE));
    packet.append(2, char(second));
    packet.append(body);
    return packet;
}

// The text from `at` up to `count` characters, never past the end.
std::string Piece(std::string_view text, std::size_t at, std::size_t count)
{
    return at >= text.size() ? std::string() : std::string(text.substr(at, count));
}

} // namespace

std::string TextPacket(std::string_view frame) { return Prefixed(0x20, frame); }

std::vector<std::uint8_t> BinaryPacket(std::span<const std::uint8_t> frame)
{
    std::vector<std::uint8_t> packet(3 + frame.size(), 0x00);
    packet[0] = 0xFE;
    std::copy(frame.begin(), frame.end(), packet.begin() + 3);
    return packet;
}

std::optional<std::string> PacketFrame(std::span<const std::uint8_t> packet)
{
    if (packet.size() < kPacketHeader)
        return std::nullopt;
    // High byte first: 0x03 0xEF gives 3 * 256 + 239 = 1007.
    const std::size_t length = (std::size_t(packet[1]) << 8) | packet[2];
    // The check above guarantees at least three bytes, so this subtraction cannot wrap.
    if (length > packet.size() - kPacketHeader)
        return std::nullopt;
    return std::string(reinterpret_cast<const char *>(packet.data() + kPacketHeader), length);
}

ManufacturerReply ReadManufacturerReply(std::span<const std::uint8_t> reply)
{
    std::string text(reinterpret_cast<const char *>(reply.data()), reply.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i < kPacketHeader)
            text[i] = 0x1E;
        else if (text[i] == '\0')
            text[i] = ' ';
    }

    ManufacturerReply out;
    // A later match replaces an earlier one.
    for (std::string_view model : {"K97n", "K53v", "K53wv"})
        if (text.find(model) != std::string::npos)
            out.model = model;
    if (text.find("31/51") != std::string::npos) {
        if (text.find("K31/51") != std::string::npos) {
            out.model = "K31/51";
        } else if (const auto q = text.find("Q31/51"); q != std::string::npos) {
            const auto blank = text.find(' ', q);
            out.model = text.substr(q, blank == std::string::npos ? std::string::npos : blank - q);
        } else {
            // A "31/51" with neither K nor Q before it also discards a model the loop found.
            out.model.clear();
        }
    }
    if (const auto op = text.find(kOperatorModel); op != std::string::npos) {
        out.model = Piece(text, op, 18);
        out.operatorModel = true;
    }
    // The blank and the V count as well: "OEM: V1.90" loses "OEM: V" and gives "1.90".
    if (const auto oem = text.find("OEM"); oem != std::string::npos)
        out.oemVersion = CutLeft(std::string_view(text).substr(oem), 6).substr(0, 4);
    return out;
}

} // namespace download
