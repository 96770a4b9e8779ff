#pragma once
// The events that travel up a layer stack (the first argument of CLayerPP::OnRx). The link
// library's notifications carry the same three codes, so a bottom layer passes them on as they are.

#include <cstdint>

namespace protocol {

inline constexpr std::uint32_t IND_DATA = 0x100;       // data can be read through the layer below
inline constexpr std::uint32_t IND_CONNECT = 0xE00;    // the layer below is connected
inline constexpr std::uint32_t IND_DISCONNECT = 0xF00; // the layer below is disconnected

// The trailing word of Open, Close, Read, Write and GetState that every caller passes as -1.
inline constexpr std::int32_t kUnused = -1;

} // namespace protocol
