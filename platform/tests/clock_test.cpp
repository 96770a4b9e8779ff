/*
 * Checks that the manual clock moves both its times forward together, and that wall time converts
 * to UTC and local fields correctly.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

using platform::ManualClock;
using platform::WallTime;

TEST(ManualClock, AdvancesBothTimesAndNeverGoesBack)
{
    ManualClock clock(0);
    clock.advance(15000);
    EXPECT_EQ(clock.monotonicMs(), 15000);
    EXPECT_EQ(clock.epochMs(), 15000);
    // A negative step is ignored.
    clock.advance(-5);
    EXPECT_EQ(clock.monotonicMs(), 15000);
}

TEST(WallTime, BreaksEpochIntoUtcFieldsAndBack)
{
    // 1997-10-30 23:55:55.123 UTC
    const std::int64_t ms = 878255755123;
    WallTime w = platform::toWallTime(ms);
    EXPECT_EQ(w.year, 1997);
    EXPECT_EQ(w.month, 10);
    EXPECT_EQ(w.day, 30);
    EXPECT_EQ(w.hour, 23);
    EXPECT_EQ(w.minute, 55);
    EXPECT_EQ(w.second, 55);
    EXPECT_EQ(w.millisecond, 123);
    // Days count from Sunday as 0, so 4 is Thursday.
    EXPECT_EQ(w.dayOfWeek, 4);
    EXPECT_EQ(platform::fromUtcWallTime(w), ms);
}

TEST(WallTime, UtcDoesNotDependOnTheTimeZone)
{
    // tzset() makes the C library take up the changed variable.
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    ManualClock clock(878255755123);
    EXPECT_EQ(clock.utcNow().hour, 23);
    // 23:55 UTC is 00:55 on the next day in Berlin.
    EXPECT_EQ(clock.localNow().hour, 0); // CET is an hour ahead
}
