#include "protocol/capi/que_ptr.h"

#include <gtest/gtest.h>

namespace protocol::capi {
namespace {

TEST(CQuePtr, HandsOutSlotsInTurnUntilAllAreInFlight)
{
    CQue_Ptr queue(4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(queue.Alloc(10 + i), i);
    EXPECT_EQ(queue.Alloc(1), -1);
    ASSERT_NE(queue.Get(2), nullptr);
    EXPECT_EQ(queue.Get(2)->size(), 12u);
    EXPECT_EQ(queue.Get(4), nullptr);
}

TEST(CQuePtr, AFreedSlotComesBackOnlyWhenTheOldestIsFree)
{
    CQue_Ptr queue(4);
    for (int i = 0; i < 4; ++i)
        queue.Alloc(1);
    queue.Release(1); // out of order: still counted until slot 0 goes
    EXPECT_EQ(queue.InUse(), 4u);
    EXPECT_EQ(queue.Alloc(1), -1);
    queue.Release(0);
    EXPECT_EQ(queue.InUse(), 2u);
    EXPECT_EQ(queue.Alloc(1), 0); // the ring goes on at the next free index
    queue.Release(7);             // out of range: nothing
    EXPECT_EQ(queue.InUse(), 3u);
    queue.Reset();
    EXPECT_EQ(queue.InUse(), 0u);
    EXPECT_EQ(queue.Get(0), nullptr);
    EXPECT_EQ(queue.Alloc(1), 0);
}

TEST(CQuePtr, AnOddCountWorksAsItIs)
{
    CQue_Ptr queue(3);
    EXPECT_EQ(queue.Slots(), 3u);
    for (int round = 0; round < 5; ++round) {
        const int slot = queue.Alloc(1);
        EXPECT_EQ(slot, round % 3);
        queue.Release(std::size_t(slot));
    }
}

} // namespace
} // namespace protocol::capi
