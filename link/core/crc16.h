#pragma once
// The check of every link frame: CRC-16/CCITT-FALSE (polynomial 0x1021, start 0xFFFF,
// no reflection, no final XOR). A receiver that runs it over the covered bytes and the
// two check bytes gets 0 for an intact frame.

#include <cstddef>
#include <cstdint>
#include <span>

namespace pabxlink {

std::uint16_t CalcCrc16(std::span<const std::uint8_t> bytes);

inline std::uint16_t CalcCrc16(const std::uint8_t *bytes, std::size_t count)
{
    return CalcCrc16(std::span<const std::uint8_t>(bytes, count));
}

} // namespace pabxlink
