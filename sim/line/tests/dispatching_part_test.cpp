// The link's dispatch by service id.
#include "sim/line/dispatching_part.h"

#include <gtest/gtest.h>

#include <vector>

namespace sim::line {
namespace {

// Keeps each block and answers at once on the same service with one byte, the block's size: {1, 2}
// is answered with 2.
class RecordingPart : public UpperPart {
public:
    void onBlock(std::uint8_t service, const Bytes &block, const Send &send) override
    {
        blocks.push_back(block);
        send(service, Bytes{std::uint8_t(block.size())});
    }
    std::vector<Bytes> blocks;
};

TEST(LinkDispatch, BlocksReachThePartOfTheirServiceAndOthersAreDropped)
{
    DispatchingPart link;
    RecordingPart configuration, lcr;
    link.Register(0x40, configuration);
    link.Register(0x42, lcr);
    std::vector<std::uint8_t> dropped;
    link.onDropped = [&](std::uint8_t service, const Bytes &) { dropped.push_back(service); };
    std::vector<std::pair<std::uint8_t, Bytes>> sent;
    // Stands in for the link and records answers in the order they are sent.
    const UpperPart::Send send = [&](std::uint8_t service, const Bytes &b) { sent.emplace_back(service, b); };

    link.onBlock(0x40, {1, 2}, send);
    link.onBlock(0x42, {3}, send);
    // No part is registered for 0x30, so this block must reach neither part, be reported and
    // counted once, and bring no answer: three blocks go in and two answers come out.
    link.onBlock(0x30, {4, 5, 6}, send);

    EXPECT_EQ(configuration.blocks, std::vector<Bytes>{Bytes({1, 2})});
    EXPECT_EQ(lcr.blocks, std::vector<Bytes>{Bytes({3})});
    EXPECT_EQ(dropped, std::vector<std::uint8_t>{0x30});
    EXPECT_EQ(link.Dropped(), 1u);
    // Answers go back on the service they came from.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].first, 0x40);
    EXPECT_EQ(sent[1].first, 0x42);
}

} // namespace
} // namespace sim::line
