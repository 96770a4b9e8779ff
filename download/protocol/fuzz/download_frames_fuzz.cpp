// Received text in reads of any size. Invariants: the buffer never holds more than
// its capacity; a frame starts with STX, ends with ETX and holds no other ETX; after
// a frame the buffer is empty; the debug text keeps the frame's length.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "download/protocol/download_frames.h"

namespace {
void Require(bool condition)
{
    if (!condition)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    download::ReceiveBuffer rx;
    std::size_t at = 0;
    while (at < size) {
        const std::size_t piece = std::min<std::size_t>(size - at, 1 + data[at] % 64);
        rx.Append(std::span(data + at, piece));
        at += piece;
        Require(rx.Text().size() <= download::ReceiveBuffer::kCapacity);
        const std::string through = rx.TextThroughFrame();
        if (auto frame = rx.TakeFrame()) {
            Require(frame->size() >= 2 && frame->front() == download::kStx && frame->back() == download::kEtx);
            Require(std::count(frame->begin(), frame->end(), download::kEtx) == 1);
            Require(through.size() >= frame->size() && through.ends_with(*frame));
            Require(rx.Text().empty());
            Require(download::DebugText(*frame, true).size() == frame->size());
        } else {
            Require(through.empty());
        }
    }
    return 0;
}
