/*
 * Checks the text lookup and the animation arithmetic by direct calls, with neither a dialog nor
 * an event loop.
 */
#include "config/transfer/transfer_animation.h"
#include "config/transfer/transfer_texts.h"

#include <gtest/gtest.h>

using namespace config::transfer;

TEST(TransferTexts, OpenFailureAndUnknownJobsShowTheConnectionText) {
    EXPECT_EQ(StatusTextId(1, true, 0x301), kTextOpenFailed);
    // Job 12 is one past the last table row (0 to 11), so it must be refused although the open
    // succeeded.
    EXPECT_EQ(StatusTextId(12, false, 0x301), kTextOpenFailed);
    EXPECT_EQ(TransferText(kTextOpenFailed), "Verbindung zur Tk-Anlage konnte nicht aufgebaut werden!");
    EXPECT_EQ(TransferText(kTextAskSend), "Daten senden?");
    EXPECT_EQ(TransferText(kTextAskRead), "Daten auslesen?");
    EXPECT_EQ(TransferText(1), "");
}

TEST(TransferAnimation, ReadJobsRunForwardsSendJobsBackwardsModuloTheLength) {
    const std::string pattern = kDefaultPattern;
    ASSERT_EQ(pattern.size(), 64u);
    EXPECT_EQ(NextAnimationPosition(0, 1, 64), 1u);
    // 63 + 1 is 64, and 64 modulo 64 brings the position back to the start.
    EXPECT_EQ(NextAnimationPosition(63, 9, 64), 0u);
    EXPECT_EQ(NextAnimationPosition(0, 2, 64), 63u); // 0 - 1 on the unsigned value, modulo 64
    EXPECT_EQ(NextAnimationPosition(5, 0, 64), 4u);
    // Position 1 splits "abcd" into "bcd" and "a", then swaps them.
    EXPECT_EQ(AnimationLine("abcd", 1), "bcda");
    EXPECT_EQ(AnimationLine("abcd", 0), "abcd");
}

TEST(TransferAnimation, AnEmptyPatternIsNotDividedBy) {
    EXPECT_EQ(NextAnimationPosition(7, 1, 0), 7u);
    EXPECT_EQ(AnimationLine("", 7), "");
}
