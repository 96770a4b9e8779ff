// The session messages the PABX sends: whatever comes, the parser reads only the
// block, and what it takes holds together.
#include "remote/pabxsvc/session_message.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Aborts so that the fuzzer records the input, and works in builds where NDEBUG removes assert.
void Check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "invariant failed: %s\n", what);
        std::abort();
    }
}

} // namespace

// Recomputes from the raw bytes what the parser reports for a message it accepted.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // A copy of exactly the block, so reading beyond it is caught.
    const std::vector<std::uint8_t> block(data, data + size);
    // The data of the result point into the block, which therefore has to live as long as the
    // result.
    const pabxsvc::SessionMessage m = pabxsvc::ParseSessionMessage(block);
    if (m.kind == pabxsvc::SessionMessage::Refused)
        return 0;

    Check(size >= 4, "a taken message has its header");
    // The length is big-endian and does not count its own two bytes: a 6-byte message starts with
    // 0, 4.
    const std::size_t length = (std::size_t{block[0]} << 8) | block[1];
    Check(length == size - 2, "the length field counts the rest");
    Check(m.sessionRef == block[3], "the reference is byte 3");
    switch (m.kind) {
    case pabxsvc::SessionMessage::Data:
        Check(block[2] == 3, "data is type 3");
        // The pointer is compared only when there are data, as an empty view need not point into
        // the block.
        Check(m.data.size() == size - 4 && (m.data.empty() || m.data.data() == block.data() + 4),
              "the data are the bytes behind the header");
        break;
    case pabxsvc::SessionMessage::StateOk:
        Check(block[2] == 4 && size >= 14 && block[7] == 0, "state OK");
        break;
    case pabxsvc::SessionMessage::StateTransactionId: {
        Check(block[2] == 4 && block[7] == 1, "transaction id state");
        // With L = 3 the message has 18 bytes and its user id is byte 17, the last.
        const std::size_t skipped = (std::size_t{block[9]} << 8) | block[10];
        Check(size == 15 + skipped, "13 + L bytes after the length");
        Check(m.userId == block[14 + skipped], "the user id ends the message");
        break;
    }
    case pabxsvc::SessionMessage::StateError:
        Check(block[2] == 4 && block[7] == 2 && size >= 16, "error state up to its user id");
        Check(m.errorValue == block[11] && m.userId == block[15], "error value and user id");
        break;
    // Already returned above; the case keeps the switch complete.
    case pabxsvc::SessionMessage::Refused:
        break;
    }
    return 0;
}
