/*
 * Builds and checks the byte messages of the serial link without keeping state. SendSettings,
 * ReadSettings, Part and Single return new buffers, while Is and PartBytes judge a received
 * message by its exact length as well as its code.
 */
#include "lcr/link/portv24_messages.h"

#include <algorithm>

namespace lcr::portv24msg {

ByteVector SendSettings(bool lcrEnabled, int fallbackMode, int totalFallbackDepth)
{
    // Mode 2 with depth 3 gives 0x23; mode 1 with depth 3 gives 0x10, the depth left out.
    std::uint8_t mode = std::uint8_t((fallbackMode * 16) & 0xFF);
    if (mode == 0x20)
        mode = std::uint8_t(mode | (totalFallbackDepth & 0x0F));
    return {kSettings, 0x01, std::uint8_t(lcrEnabled ? 1 : 0), mode};
}

ByteVector ReadSettings()
{
    return {kSettings, 0x00};
}

ByteVector Part(std::uint8_t sequence, ByteView bytes)
{
    // Sized at once: GCC 12 misreads an insert behind a three-byte start as an overflow.
    ByteVector message(3 + bytes.size());
    message[0] = kPart;
    message[1] = sequence;
    // The count is one byte, so a part may hold at most 255 bytes.
    message[2] = std::uint8_t(bytes.size());
    std::copy(bytes.begin(), bytes.end(), message.begin() + 3);
    return message;
}

ByteVector Single(std::uint8_t code)
{
    return {code};
}

bool Is(ByteView message, std::uint8_t code)
{
    return message.size() == 1 && message[0] == code;
}

std::optional<ByteView> PartBytes(ByteView message, std::uint8_t sequence)
{
    // The length test comes first, so the three header bytes exist when they are read. 04 01 02 AA
    // BB passes for sequence 1, as 2 equals 5 - 3.
    if (message.size() < 4 || message[0] != kPart || message[1] != sequence || message[2] != message.size() - 3)
        return std::nullopt;
    // The result points into `message` and is valid only as long as that buffer is.
    return message.subspan(3);
}

} // namespace lcr::portv24msg
