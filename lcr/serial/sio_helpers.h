#pragma once
// What both serial libraries need of the port class.
//
// WriteWhole hands bytes to the port class, waiting a moment while the previous write is still on its way
// (the port takes nothing then). The bytes taken: all of them, or 0 when the port stays busy
// or fails.

#include "download/serial/csio.h"

#include <span>
#include <string_view>

namespace serial_libs {

int WriteWhole(CSio &port, std::span<const std::uint8_t> bytes, int timeoutMs = 1000);

// n of a port name "COMn" (letters in any case, n 1..255); 0 for anything else.
int PortNumber(std::string_view name);

} // namespace serial_libs
