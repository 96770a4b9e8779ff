#pragma once
// Frames on the serial line after the service request: two synchronisation bytes
// 0x16 0x16, control, address and, for information frames, a length, a header check
// and the data with its own check. Numbers are high byte first; no byte stuffing.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace pabxlink {

constexpr std::uint8_t kSync = 0x16;
constexpr std::size_t kMaxIFrameData = 2038;  // a full I frame then fills 2048 bytes
constexpr std::size_t kIFrameOverhead = 10;
constexpr std::size_t kShortFrameSize = 6;

// Frame types: 0 for I frames, control & 0x1F for S frames, the control byte for U frames.
enum FrameType : std::uint8_t {
    kTypeI = 0x00,
    kTypeRR = 0x01,
    kTypeRNR = 0x05,
    kTypeREJ = 0x09,
    kTypeRRPF = 0x11,
    kTypeRNRPF = 0x15,
    kTypeREJPF = 0x19,
    kTypeUDM = 0x0F,
    kTypeUStart = 0x3F,
    kTypeUDisc = 0x53,
    kTypeUUA = 0x73,
    kTypeUFrmr = 0x83,
};

struct LinkFrameRecord {
    std::uint8_t address = 0;
    std::uint8_t type = 0;
    std::vector<std::uint8_t> data;  // I frames only
    std::uint8_t ns = 0;
    std::uint8_t nr = 0;
};

inline bool IsSFrameControl(std::uint8_t control) { return (control & 0x03) == 0x01; }
inline bool IsUFrameControl(std::uint8_t control) { return (control & 0x03) == 0x03; }

// The bytes of an I frame; nothing for no data or more than 2038 bytes.
std::optional<std::vector<std::uint8_t>> BuildIFrame(std::uint8_t address, std::uint8_t ns, std::uint8_t nr,
                                                     std::span<const std::uint8_t> data);
// The six bytes of an S or U frame; nothing for a type the link does not send.
std::optional<std::vector<std::uint8_t>> BuildShortFrame(std::uint8_t type, std::uint8_t address,
                                                         std::uint8_t nr);

// The trace name of an S or U type as "S-RR PF" or "U-START"; nullptr for others.
const char *ShortFrameName(std::uint8_t type);

} // namespace pabxlink
