/*
 * Turns a raw block from the PABX into a SessionMessage, or leaves it Refused. The length field is
 * checked first, then the type byte selects data or state, and a state message is checked further
 * by its state value. The kind is set after the checks of its branch, so callers must test it
 * before they use the other fields.
 */
#include "remote/pabxsvc/session_message.h"

#include "protocol/bcc.h"

namespace pabxsvc {

namespace {
constexpr std::size_t kLengthField = 2;
constexpr std::size_t kStateValueAt = 7;
constexpr std::size_t kStateMinLength = 12;
constexpr std::size_t kTransactionIdLength = 13; // with an empty skipped parameter
constexpr std::size_t kErrorMinLength = 14;      // up to the user id at byte 15

// Checks for a parameter with a one-byte value: id, a two-byte length of 1, then the value at
// offset 3.
bool IsByteParameter(std::span<const std::uint8_t> block, std::size_t at, std::uint8_t id)
{
    return block.size() >= at + 4 && block[at] == id && block[at + 1] == 0 && block[at + 2] == 1;
}
} // namespace

SessionMessage ParseSessionMessage(std::span<const std::uint8_t> block)
{
    SessionMessage message;
    if (block.size() < protocol::bcc::kHeaderSize)
        return message;
    const std::size_t length = (std::size_t{block[0]} << 8) | block[1];
    if (length != block.size() - kLengthField)
        return message;
    message.sessionRef = block[3];
    switch (block[2]) {
    case protocol::bcc::kData:
        message.kind = SessionMessage::Data;
        // This is a view into the caller's block and is valid only as long as that buffer.
        message.data = block.subspan(protocol::bcc::kHeaderSize);
        return message;
    case protocol::bcc::kState:
        break;
    default:
        return message;
    }
    if (length < kStateMinLength || !IsByteParameter(block, 4, protocol::bcc::kParamState))
        return message;
    switch (block[kStateValueAt]) {
    case 0:
        message.kind = SessionMessage::StateOk;
        return message;
    case 1: {
        // With 2 skipped bytes the length must be 15, the user id's parameter starts at byte 13
        // and its value is byte 16, the last of the 17-byte block.
        const std::size_t skipped = (std::size_t{block[9]} << 8) | block[10];
        if (length != kTransactionIdLength + skipped)
            return message;
        const std::size_t userIdParameter = 11 + skipped;
        if (!IsByteParameter(block, userIdParameter, protocol::bcc::kParamService))
            return message;
        message.kind = SessionMessage::StateTransactionId;
        message.userId = block[userIdParameter + 3];
        return message;
    }
    case 2:
        // A length of 14 means a block of 16 bytes, so byte 15 can be read.
        if (length < kErrorMinLength)
            return message;
        message.kind = SessionMessage::StateError;
        message.errorValue = block[11];
        message.userId = block[15];
        return message;
    default:
        return message;
    }
}

} // namespace pabxsvc
