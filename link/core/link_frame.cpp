/*
 * Builds the byte sequences of outgoing frames and names the short frame types. Both builders
 * return nothing for input they do not accept, and their checks leave out the two synchronisation
 * bytes.
 */
#include "link/core/link_frame.h"

#include "link/core/crc16.h"

namespace pabxlink {
namespace {

void appendCheck(std::vector<std::uint8_t> &out, std::span<const std::uint8_t> covered)
{
    // The covered bytes may lie inside out itself, so the check is computed before push_back can
    // move the buffer.
    std::uint16_t crc = CalcCrc16(covered);
    out.push_back(static_cast<std::uint8_t>(crc >> 8));
    out.push_back(static_cast<std::uint8_t>(crc & 0xFF));
}

} // namespace

std::optional<std::vector<std::uint8_t>> BuildIFrame(std::uint8_t address, std::uint8_t ns, std::uint8_t nr,
                                                     std::span<const std::uint8_t> data)
{
    if (data.empty() || data.size() > kMaxIFrameData)
        return std::nullopt;
    std::vector<std::uint8_t> out;
    out.reserve(data.size() + kIFrameOverhead);
    out.push_back(kSync);
    out.push_back(kSync);
    out.push_back(static_cast<std::uint8_t>(((nr & 7) << 5) | ((ns & 7) << 1)));
    out.push_back(address);
    out.push_back(static_cast<std::uint8_t>(data.size() >> 8));
    out.push_back(static_cast<std::uint8_t>(data.size() & 0xFF));
    appendCheck(out, std::span<const std::uint8_t>(out).subspan(2, 4));
    out.insert(out.end(), data.begin(), data.end());
    appendCheck(out, data);
    return out;
}

std::optional<std::vector<std::uint8_t>> BuildShortFrame(std::uint8_t type, std::uint8_t address, std::uint8_t nr)
{
    // The name table doubles as the list of types that can be built, so a new type needs a name
    // there first.
    if (!ShortFrameName(type))
        return std::nullopt;
    std::uint8_t control = type;
    // U control bytes have no room for a receive number, so nr is ignored for them; RR with nr 3
    // becomes 0x61.
    if (IsSFrameControl(type))
        control = static_cast<std::uint8_t>(type | ((nr & 7) << 5));
    std::vector<std::uint8_t> out{kSync, kSync, control, address};
    appendCheck(out, std::span<const std::uint8_t>(out).subspan(2, 2));
    return out;
}

const char *ShortFrameName(std::uint8_t type)
{
    switch (type) {
    case kTypeRR: return "S-RR";
    case kTypeRNR: return "S-RNR";
    case kTypeREJ: return "S-REJ";
    case kTypeRRPF: return "S-RR PF";
    case kTypeRNRPF: return "S-RNR PF";
    case kTypeREJPF: return "S-REJ PF";
    case kTypeUDM: return "U-DM";
    case kTypeUStart: return "U-START";
    case kTypeUDisc: return "U-DISC";
    case kTypeUUA: return "U-UA";
    case kTypeUFrmr: return "U-FRMR";
    default: return nullptr;
    }
}

} // namespace pabxlink
