// The PortV24 deframer on any input: every message it gives is one whole frame that was in the
// input, with its check right; giving the input in two pieces gives the same messages.
#include "lcr/serial/portv24_framing.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace portv24;
    const std::span<const std::uint8_t> input(data, size);
    Deframer whole;
    whole.Take(input);
    Deframer split;
    const std::size_t cut = size ? data[0] % (size + 1) : 0;
    split.Take(input.first(cut));
    split.Take(input.subspan(cut));
    if (whole.Waiting() != split.Waiting())
        std::abort();
    while (auto message = whole.Next()) {
        if (message->empty() || message->size() > kLargestMessage || *message != *split.Next())
            std::abort();
        const Bytes frame = *Frame(*message);
        if (std::search(input.begin(), input.end(), frame.begin(), frame.end()) == input.end())
            std::abort();
    }
    return 0;
}
