/*
 * Overwrites PIN bodies before frame bytes reach a trace sink. Hex is the common entry: it passes
 * the bytes through MaskPinBlocks and hands the masked copy to the sink's WriteHex, so the frame
 * being transferred stays unchanged. DataFrameOffset finds the command byte behind the wrappings,
 * and the block code and body are located from there.
 */
#include "protocol/layer_trace.h"

#include <array>
#include <cstddef>

namespace protocol {

namespace {

constexpr std::uint8_t kReadRequest = 0x1C;
constexpr std::uint8_t kWrite = 0x1D;

bool IsPinBlockCode(std::uint8_t code)
{
    return code == 17 || code == 31 || code == 32;
}

// Offset of a data frame inside the bytes for one of the wrappings the stack uses, or -1.
long DataFrameOffset(std::span<const std::uint8_t> b)
{
    // These tests check the length before indexing, so a short dump simply fails to match.
    auto isCommand = [&](std::size_t at) {
        return b.size() > at && (b[at] == kReadRequest || b[at] == kWrite);
    };
    auto isSessionData = [&](std::size_t at) { return b.size() > at + 3 && b[at + 2] == 0x03; };
    auto isTransportData = [&](std::size_t at) {
        return b.size() > at + 2 && b[at] == 0x02 && b[at + 1] == 0xF0;
    };
    if (isCommand(0))
        return 0;
    if (isSessionData(0) && isCommand(4))
        return 4;
    if (isTransportData(0) && isSessionData(3) && isCommand(7))
        return 7;
    // Three header bytes, three transport bytes and four session bytes put the command at 3 + 3 +
    // 4 = 10.
    if (b.size() > 3 && b[0] == 0x10 && b[1] == 0x00 && b[2] == 0x00 && isTransportData(3) &&
        isSessionData(6) && isCommand(10))
        return 10;
    return -1;
}

} // namespace

std::vector<std::uint8_t> MaskPinBlocks(std::span<const std::uint8_t> bytes)
{
    std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
    const long frame = DataFrameOffset(bytes);
    if (frame < 0)
        return copy;
    // [command][length 2][code][0/1][1][body...]: everything after the block header goes.
    const std::size_t code = static_cast<std::size_t>(frame) + 3;
    // For a command at offset 7 the code is at 10 and the body starts at 13; a frame that ends
    // earlier has nothing to overwrite.
    const std::size_t body = code + 3;
    if (copy.size() > code && IsPinBlockCode(copy[code])) {
        for (std::size_t i = body; i < copy.size(); ++i)
            copy[i] = 0x2A;
    }
    return copy;
}

void LayerTrace::Hex(std::string_view tag, std::string_view text, std::span<const std::uint8_t> bytes)
{
    const std::vector<std::uint8_t> masked = MaskPinBlocks(bytes);
    WriteHex(tag, text, masked);
}

} // namespace protocol
