// The packets between processes: a packet that decodes encodes back to the bytes it came from
// (but for the reserved field, which the receiver passes over).

#include "fuzz_check.h"
#include "platform/ipc_wire.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    const auto packet = platform::ipc::decode(bytes);
    if (!packet)
        return 0;
    FUZZ_CHECK(packet->data.size() <= platform::ipc::kMaxPayload);
    FUZZ_CHECK(platform::ipc::kHeaderSize + packet->data.size() == size);
    const std::vector<std::uint8_t> again = platform::ipc::encode(*packet);
    std::vector<std::uint8_t> expected(data, data + size);
    expected[6] = expected[7] = 0;
    FUZZ_CHECK(again == expected);
    return 0;
}
