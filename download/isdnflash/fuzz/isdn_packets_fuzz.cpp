// Received packets and manufacturer replies as the service library may deliver them.
// Invariants: a frame is exactly its length field's bytes and lies inside the packet;
// the model and OEM version have their fixed widths at most and are pieces of the text.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "download/isdnflash/isdn_packets.h"

namespace {
void Require(bool condition)
{
    if (!condition)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::span bytes(data, size);
    if (const auto frame = download::PacketFrame(bytes)) {
        Require(size >= download::kPacketHeader);
        Require(frame->size() == ((std::size_t(data[1]) << 8) | data[2]));
        Require(frame->size() <= size - download::kPacketHeader);
        Require(std::string_view(reinterpret_cast<const char *>(data) + 3, frame->size()) == *frame);
    } else {
        Require(size < download::kPacketHeader || ((std::size_t(data[1]) << 8) | data[2]) > size - 3);
    }

    std::string text(reinterpret_cast<const char *>(data), size);
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = i < 3 ? char(0x1E) : text[i] == '\0' ? ' ' : text[i];
    const auto reply = download::ReadManufacturerReply(bytes);
    Require(reply.model.size() <= std::max<std::size_t>(18, size));
    Require(reply.model.empty() || text.find(reply.model) != std::string::npos);
    Require(reply.oemVersion.size() <= 4);
    Require(reply.oemVersion.empty() || text.find(reply.oemVersion) != std::string::npos);
    Require(!reply.operatorModel || reply.model.starts_with("K-Lantor-QS550"));
    return 0;
}
