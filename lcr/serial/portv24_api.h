#pragma once
// The serial link protocol library PortV24 (libportv24.so): five functions over one serial
// port, each message one frame of its framing (portv24_framing.h).
//
//   PortV24_Open(&port, &messageId, portNumber, rateCode, window, 0) -> 0 opened
//       the port "COM<portNumber>" at the rate of the code (0 300, 1 600, 2 1200, 3 2400,
//       4 4800, 5 9600, 6 19200, 7 38400, 8 57600, 9 115200), 8 data bits, no parity, 1 stop
//       bit; *messageId gets the id of the registered message "PortV24 notification"
//   PortV24_OpenEx(&port, &messageId, "COM2", baudRate, window, 0) -> 0 opened (any rate)
//   PortV24_Close(port) -> 0
//   PortV24_Read(port, buffer, size) -> the length of the oldest whole message (copied, at most
//       size bytes of it), 0 when none waits, -1 for a port that is not open
//   PortV24_Write(port, bytes, length) -> length when its frame went out, else -1
// The notification message goes to the window with wParam the port and lParam the event:
// 1 the port is ready (once, after the open), 3 a message waits (once per message).

#include "platform/message.h"

#include <cstdint>

namespace portv24 {

inline constexpr std::uint32_t kEventReady = 1, kEventData = 3;
inline constexpr const char *kNotificationMessage = "PortV24 notification";

using OpenFunction = std::int32_t (*)(std::int32_t *port, std::uint32_t *messageId, std::uint32_t portNumber,
                                      std::uint32_t rateCode, platform::Handle window, std::uint32_t flags);
using OpenExFunction = std::int32_t (*)(std::int32_t *port, std::uint32_t *messageId, const char *portName,
                                        std::uint32_t baudRate, platform::Handle window, std::uint32_t flags);
using CloseFunction = std::int32_t (*)(std::int32_t port);
using ReadFunction = std::int32_t (*)(std::int32_t port, std::uint8_t *buffer, std::uint32_t size);
using WriteFunction = std::int32_t (*)(std::int32_t port, const std::uint8_t *bytes, std::uint32_t length);

// The rate of a code, 0 for an unknown code.
std::uint32_t RateOfCode(std::uint32_t code);

} // namespace portv24
