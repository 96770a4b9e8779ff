// Numbered keys are put together in place; their texts must be those the documents hold.

#include "data/records/record_base.h"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

using records::NumberedKey;

namespace {

// Joins a prefix and a decimal number into one key of at most 48 characters, padding the number
// with zeros to a minimum width. NumberedKeys builds a run of such keys numbered from 1, so index
// 2 holds number 3.
TEST(NumberedKey, JoinsPrefixAndNumberPaddedToTheWidth)
{
    struct Case {
        std::string_view prefix;
        std::size_t number;
        std::size_t width;
        std::string_view key;
    };
    // The width is a minimum, not a limit: 123 at width 2 keeps its three digits. The last row is
    // the largest 64-bit number, with 20 digits.
    const Case cases[] = {
        {"sMsnInt", 3, 1, "sMsnInt3"},
        {"sMsnInt", 10, 1, "sMsnInt10"},
        {"uiOutPortId", 3, 2, "uiOutPortId03"},
        {"uiOutPortId", 12, 2, "uiOutPortId12"},
        {"uiOutPortId", 123, 2, "uiOutPortId123"},
        {"iHour", 0, 1, "iHour0"},
        {"", 7, 3, "007"},
        {"x", 18446744073709551615u, 1, "x18446744073709551615"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(std::string_view(NumberedKey(c.prefix, c.number, c.width)), c.key) << c.prefix << c.number;
}

TEST(NumberedKey, AnOverlongPrefixLosesItsEndNotTheNumber)
{
    const std::string prefix(60, 'p');
    // The number has priority: 48 - 3 leaves 45 characters of the 60-character prefix.
    const NumberedKey numbered(prefix, 42, 3);
    const std::string_view key = numbered;
    EXPECT_EQ(key.size(), 48u);
    EXPECT_EQ(key.substr(45), "042");
    EXPECT_EQ(key.substr(0, 45), std::string(45, 'p'));
}

TEST(NumberedKeys, HoldTheKeysFromOneToTheCount)
{
    const records::NumberedKeys<3> keys("uiOutPortId", 2);
    EXPECT_EQ(keys[0], "uiOutPortId01");
    EXPECT_EQ(keys[2], "uiOutPortId03");
    const records::NumberedKeys<10> plain("fLO");
    EXPECT_EQ(plain[9], "fLO10");
}

} // namespace
