#pragma once
// The LCR loader's messages over the serial link protocol library (one library message each):
// the settings, the table request and table ready from the PABX, the table parts with their
// sequence numbers, the part acknowledgement, the end of the table and its acknowledgement.
// No I/O.

#include "lcr/link/lcr_codec.h"

#include <optional>

namespace lcr::portv24msg {

inline constexpr std::uint8_t kSettings = 0x32, kTableRequest = 0x02, kTableReady = 0x03, kPart = 0x04,
                              kPartAck = 0x05, kTableEnd = 0x07, kEndAck = 0x08;
inline constexpr std::size_t kPartBytes = 25;

// A send's settings: 32 01, the LCR switch, the fallback mode in the high nibble (with the total
// depth in the low one for mode 2); other jobs: 32 00.
ByteVector SendSettings(bool lcrEnabled, int fallbackMode, int totalFallbackDepth);
ByteVector ReadSettings();
ByteVector Part(std::uint8_t sequence, ByteView bytes); // 04 seq n bytes
ByteVector Single(std::uint8_t code);                   // a one-byte message

// Whether the message is exactly the one byte.
bool Is(ByteView message, std::uint8_t code);
// The bytes of a received part 04 seq n ...: the sequence number must be `sequence`, n the
// message's length - 3 and not 0; nothing otherwise.
std::optional<ByteView> PartBytes(ByteView message, std::uint8_t sequence);

} // namespace lcr::portv24msg
