/*
 * Checks the conversions between text and the numbers kept in records, and the splitting of a line
 * into fields. Dates are packed into one integer whose order is the order in time, with -1 for
 * unknown. Split wraps the in-place splitter for the tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "charges/records/charge_text.h"

namespace charges {
namespace {

TEST(PackedMinutes, CoverNinetyToEightyNineInOrder) {
    // Packed as (((year * 13 + month) * 32 + day) * 24 * 60) + minutes, with 90 as year 0 and 89
    // as year 99. 15.03.98 gives (8 * 13 + 3) * 32 + 15 = 3439 days, times 1440 plus 870 =
    // 4953030. Months have 32 places, so differences are not true elapsed time.
    struct {
        const char *date, *time;
        std::int32_t minutes;
    } cases[] = {
        {"01.01.90", "00:00", 47520},   {"31.12.99", "23:59", 5990399}, {"01.01.00", "00:00", 6037920},
        {"31.12.89", "23:59", 59903999}, {"15.03.98", "14:30", 4953030}, {"98-03-15", "14:30", 4953030},
        {"15/03/98", "14:30", 4953030},  {nullptr, "14:30", 870},        {"", "14:30", 870},
        {"15.03.98", nullptr, 4952160},  {nullptr, nullptr, -1},         {"", "", -1},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DateTextToMinutes(c.date, c.time), c.minutes) << (c.date ? c.date : "none");
    }
    EXPECT_EQ(MinutesToDateText(4953030), "15.03.98");
    EXPECT_EQ(MinutesToTimeText(4953030), "14:30");
    // Day, month, year, hour, minute.
    const unsigned char bytes[] = {31, 12, 89, 23, 59};
    EXPECT_EQ(DateBytesToMinutes(bytes), 59903999);
    EXPECT_EQ(MinutesToDateText(59903999), "31.12.89");
    EXPECT_EQ(MinutesToTimeText(59903999), "23:59");
}

TEST(PackedMinutes, ShortTextsAreReadAsFarAsTheyGo) {
    // Missing digits count as zeros.
    EXPECT_EQ(DateTextToMinutes("1", "1"), DateTextToMinutes("10000000", "10000"));
}

TEST(ChargeTexts, UnknownValuesShowDashPatterns) {
    EXPECT_EQ(MinutesToDateText(-1), "--.--.--");
    EXPECT_EQ(MinutesToTimeText(-1), "--:--");
    EXPECT_EQ(SecondsToDurationText(-1), "--:--:--");
    EXPECT_EQ(SecondsToDurationText(125), "00:02:05");
    // Hours may exceed two digits.
    EXPECT_EQ(SecondsToDurationText(360000 + 61), "100:01:01");
}

// text is a copy because the splitter writes terminators into it.
std::vector<std::string> Split(std::string text, int maximum, const char *delimiters, int options) {
    std::vector<char *> starts(maximum);
    std::vector<int> lengths(maximum);
    int n = SplitFields(starts.data(), lengths.data(), text.data(), maximum, delimiters, options);
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(static_cast<int>(std::string(starts[i]).size()), lengths[i]);
        out.emplace_back(starts[i]);
    }
    return out;
}

TEST(SplitFields, OptionsDecideOnEmptyFieldsAndLeadingBlanks) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Split("  a  b\r\nc ", 10, nullptr, 0), (V{"a", "b", "c"}));
    // The trailing tab yields a last empty field.
    EXPECT_EQ(Split("a\t\t b\t", 10, "\t", kSplitEmptyFields), (V{"a", "", " b", ""}));
    EXPECT_EQ(Split("a\t\t b", 10, "\t", kSplitEmptyFields | kSplitSkipBlanks), (V{"a", "", "b"}));
    // Fields beyond the maximum are dropped.
    EXPECT_EQ(Split("a,b;c,d", 3, ",;", 0), (V{"a", "b", "c"}));
    // Empty text has no fields, even with empty fields allowed.
    EXPECT_EQ(Split("", 3, nullptr, kSplitEmptyFields), V{});
    EXPECT_EQ(Split(" \t ", 3, nullptr, 0), V{});
}

} // namespace
} // namespace charges
