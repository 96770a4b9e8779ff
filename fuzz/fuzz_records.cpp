// The record block parsers: a record takes at most the payload it was given, and a block it
// takes changes nothing when it is built again from the record and parsed once more. The
// first byte picks the record's kind, the second the block parameter, the rest is the block.

#include "fuzz_check.h"

#include "data/all/cdata_all.h"
#include "data/edition_context.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// The parameters the transfer states pass: block numbers, the PIN blocks, a subscriber's pay
// counter and running indexes.
constexpr std::array<int, 16> kParameters = {0, 1, 2, 3, 4, 5, 6, 7, 8, 100, 101, 0x10000, 9, 10, 42, 99};

EditionContext &Context()
{
    static EditionContext *context = [] {
        auto *c = new EditionContext;
        c->DerivatToProperties(0);
        return c;
    }();
    return *context;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    ScopedEditionContext current(Context());
    const std::uint32_t id = std::uint32_t{data[0] & 0x7Fu} << 24;
    std::unique_ptr<CData> record = CData_All::NewData(id);
    if (!record || ObjectId::TypeOf(id) == ObjType::All)
        return 0;
    const int parameter = kParameters[data[1] % kParameters.size()];
    // The payload in a buffer of its own size, so that a read past it is seen.
    std::vector<std::uint8_t> payload(data + 2, data + size);
    const int taken = record->MoveBlock(0, payload, parameter);
    FUZZ_CHECK(taken >= 0);
    FUZZ_CHECK(static_cast<std::size_t>(taken) <= payload.size());
    if (taken == 0)
        return 0;
    std::vector<std::uint8_t> block(256);
    const int built = record->MoveBlock(2, block, parameter);
    FUZZ_CHECK(built >= 0 && built <= static_cast<int>(block.size()));
    if (built == 0)
        return 0;
    block.resize(static_cast<std::size_t>(built));
    std::unique_ptr<CData> copy = record->NewDeepCopy();
    copy->MoveBlock(0, block, parameter);
    FUZZ_CHECK(*copy == *record);
    return 0;
}
