#pragma once
// The termios2 side of serial ports (internal to platform/): the kernel's
// arbitrary-rate interface lives in headers that clash with <termios.h>, so it has
// a source file of its own.

#include "platform/serial_port.h"

#include <optional>

namespace platform::serial {

// Raw mode, receiver on, modem-control lines ignored, no flow control.
bool makeRaw(int fd);
bool applyLineSettings(int fd, const LineSettings &settings);
std::optional<LineSettings> readLineSettings(int fd);
bool flushBoth(int fd);
// True when fd is a terminal.
bool isTerminal(int fd);

} // namespace platform::serial
