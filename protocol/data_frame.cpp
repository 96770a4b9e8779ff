/*
 * Checks and builds the three-byte header of transfer frames, whose length field counts the
 * payload without the header.
 */
#include "protocol/data_frame.h"

namespace protocol::frame {

std::optional<std::span<const std::uint8_t>> ReplyPayload(std::span<const std::uint8_t> reply,
                                                          std::uint8_t sentCommand)
{
    if (reply.size() < kHeaderSize || reply[0] != sentCommand)
        return std::nullopt;
    const std::size_t length = (std::size_t{reply[1]} << 8) | reply[2];
    // For 1C 00 04 the length is 4, so exactly 7 bytes must have come.
    if (length + kHeaderSize != reply.size())
        return std::nullopt;
    // A view into the caller's bytes, valid only as long as they are.
    return reply.subspan(kHeaderSize, length);
}

bool LengthRunsPastEnd(std::span<const std::uint8_t> frame)
{
    if (frame.size() < kHeaderSize)
        return false;
    const std::size_t length = (std::size_t{frame[1]} << 8) | frame[2];
    return length + kHeaderSize > frame.size();
}

void PutHeader(std::span<std::uint8_t> frame, std::uint8_t command, std::size_t length)
{
    frame[0] = command;
    frame[1] = static_cast<std::uint8_t>(length >> 8);
    frame[2] = static_cast<std::uint8_t>(length);
}

} // namespace protocol::frame
