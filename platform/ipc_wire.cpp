#include "platform/ipc_wire.h"

namespace platform::ipc {

namespace {

constexpr std::uint32_t kMagic = 0x4D584250; // "PBXM" read little-endian

void put(std::vector<std::uint8_t> &out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint64_t get(std::span<const std::uint8_t> in, std::size_t at, int bytes)
{
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<std::uint64_t>(in[at + i]) << (8 * i);
    return value;
}

} // namespace

std::vector<std::uint8_t> encode(const Packet &p)
{
    std::vector<std::uint8_t> out;
    out.reserve(kHeaderSize + p.data.size());
    put(out, kMagic, 4);
    put(out, static_cast<std::uint8_t>(p.kind), 1);
    put(out, static_cast<std::uint8_t>(p.status), 1);
    put(out, 0, 2);
    put(out, p.target, 4);
    put(out, p.message, 4);
    put(out, p.wParam, 8);
    put(out, static_cast<std::uint64_t>(p.lParam), 8);
    put(out, p.data.size(), 4);
    out.insert(out.end(), p.data.begin(), p.data.end());
    return out;
}

std::optional<Packet> decode(std::span<const std::uint8_t> in)
{
    if (in.size() < kHeaderSize || get(in, 0, 4) != kMagic)
        return std::nullopt;
    const auto kind = static_cast<std::uint8_t>(get(in, 4, 1));
    const auto status = static_cast<std::uint8_t>(get(in, 5, 1));
    if (kind < 1 || kind > 3 || status > 1)
        return std::nullopt;
    const std::uint64_t length = get(in, 32, 4);
    if (length > kMaxPayload || in.size() != kHeaderSize + length)
        return std::nullopt;
    Packet p;
    p.kind = static_cast<PacketKind>(kind);
    p.status = static_cast<ReplyStatus>(status);
    p.target = static_cast<Handle>(get(in, 8, 4));
    p.message = static_cast<MessageId>(get(in, 12, 4));
    p.wParam = get(in, 16, 8);
    p.lParam = static_cast<LParam>(get(in, 24, 8));
    p.data.assign(in.begin() + kHeaderSize, in.end());
    return p;
}

} // namespace platform::ipc
