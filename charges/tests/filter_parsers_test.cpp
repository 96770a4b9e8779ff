/*
 * Pins down the text parsers behind the filter fields with tables of accepted and refused input.
 * Number sets become a vector of flags, prefix lists become items and then pass or reject rules,
 * and dates and times are rewritten to a normal form. ComputeDateRange then turns four normalised
 * texts into bounds, flags and a verdict. In the date and time tables a null second text marks
 * input that must be refused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "charges/filter/filter_parsers.h"
#include "charges/records/charge_context.h"

namespace charges {
namespace {

TEST(NumberSet, NamesNumbersAndRangesWithinTheBound) {
    std::vector<bool> flags;
    ASSERT_TRUE(ParseNumberSet(998, &flags, " 1 - 5 , 12;998 "));
    // The bound is inclusive and the number itself is the index, so 998 needs 999 entries.
    ASSERT_EQ(flags.size(), 999u);
    for (int n = 0; n <= 998; ++n)
        EXPECT_EQ(flags[n], (n >= 1 && n <= 5) || n == 12 || n == 998) << n;
    // Spaces may surround an item but do not separate two, so "1 2" is refused; an empty item, a
    // trailing comma and a reversed range are refused as well.
    for (const char *bad : {"", " ", "5-1", "999", "1,,2", "1,", "1-", "-1", "1 2", "1x", "1-5-7"})
        EXPECT_FALSE(ParseNumberSet(998, &flags, bad)) << bad;
    EXPECT_TRUE(ParseNumberSet(99, &flags, "3,5-7"));
    EXPECT_FALSE(ParseNumberSet(99, &flags, "100"));
}

TEST(PrefixList, ItemsAreOptionalDashDigitsAndOptionalStar) {
    // The items are views and own no text, so the characters they refer to must outlive them.
    std::vector<std::string_view> items;
    EXPECT_EQ(ParsePrefixList("0180, -0190*; 3", 29, &items), 3);
    EXPECT_EQ(items, (std::vector<std::string_view>{"0180", "-0190*", "3"}));
    // The second argument limits the digits of an item: seven are refused at 6, while six pass
    // below. A null item pointer asks for the count alone, and 0 means refused.
    for (const char *bad : {"", "-", "0180,,0190", "0180,", "*", "01a", "0180 0190", "1234567"})
        EXPECT_EQ(ParsePrefixList(bad, 6, nullptr), 0) << bad;
    EXPECT_EQ(ParsePrefixList("123456", 6, nullptr), 1);
    EXPECT_EQ(ParsePrefixList("0180,-", 29, &items), 0);
    EXPECT_TRUE(items.empty()); // a refused list gives no items
}

TEST(PrefixList, TheLastMatchingRuleDecides) {
    // 01301 matches both "0" and "-0130", and the later one rejects it. When nothing matches, a
    // list of rejecting rules lets the number pass, as "-123" does for 0911, while a list of
    // accepting rules refuses it, as "0180,0190" does for 0711.
    struct {
        const char *list, *number;
        bool passes;
    } cases[] = {
        {"0,-0130", "0911", true}, {"0,-0130", "0180", true}, {"0,-0130", "01301", false},
        {"-123", "1234", false},   {"-123", "0911", true},    {"0180,0190", "0711", false},
        {"0180*", "01805", true},  {"-0*,0911", "0911", true}, {"-0*,0911", "0711", false},
    };
    for (const auto &c : cases) {
        auto rules = PrefixRules::Parse(c.list, 29);
        ASSERT_TRUE(rules) << c.list;
        EXPECT_EQ(rules->Passes(c.number), c.passes) << c.list << " " << c.number;
    }
}

TEST(DateField, ChecksAndRewritesDates) {
    // Dashes mean year first and are kept; the other separators mean day first and become dots.
    // Both separators must be the same, so "1-2.99" fails. The last year accepted is 2089, and
    // 29.2.01 fails because 2001 is no leap year.
    struct {
        const char *text, *normal;
    } cases[] = {
        {"2000-03-01", "00-03-01"}, {"29.2.00", "29.02.00"}, {"1.2.99", "01.02.99"}, {"1/2/1999", "01.02.99"},
        {"31:12:2089", "31.12.89"}, {"", ""},                {"29.2.01", nullptr},   {"1.2.2090", nullptr},
        {"1.13.99", nullptr},       {"0.1.99", nullptr},     {"31.4.99", nullptr},   {"1-2.99", nullptr},
        {"1.2.99x", nullptr},       {"1..99", nullptr},      {"1,2,99", nullptr},    {"1.2", nullptr},
    };
    for (const auto &c : cases) {
        std::string text = c.text;
        EXPECT_EQ(ParseDateField(&text), c.normal != nullptr) << c.text;
        // Refused text must stay exactly as typed, so that the user can correct it.
        EXPECT_EQ(text, c.normal ? c.normal : c.text);
    }
}

TEST(TimeField, ChecksAndRewritesTimes) {
    struct {
        const char *text, *normal;
    } cases[] = {
        {"7.5", "07:05"}, {"23:59", "23:59"}, {"0-0", "00:00"}, {"", ""},          {"24:00", nullptr},
        {"12:60", nullptr}, {":30", nullptr}, {"12:", nullptr}, {"12:30x", nullptr}, {"12", nullptr},
    };
    for (const auto &c : cases) {
        std::string text = c.text;
        EXPECT_EQ(ParseTimeField(&text), c.normal != nullptr) << c.text;
        EXPECT_EQ(text, c.normal ? c.normal : c.text);
    }
}

TEST(DateRange, BoundsAndFlagsOfTheFourFields) {
    // An end time without an end date falls on the start day: 5484960 + 720 = 5485680. Times
    // without dates are bounds of their own, in minutes, and may not run past midnight, so 18:00
    // to 17:30 is invalid. With the check off the flags are 0, but the bounds and the verdict are
    // still worked out.
    struct {
        const char *startDate, *startTime, *endDate, *endTime;
        bool check;
        std::int32_t dateMin, dateMax, timeMin, timeMax;
        std::uint32_t flags;
        bool valid;
    } cases[] = {
        {"01.02.99", "", "", "", true, 5484960, -1, -1, -1, 0x10, true},
        {"01.02.99", "", "", "12:00", true, 5484960, 5485680, -1, -1, 0x30, true},
        {"01.02.99", "10:00", "", "09:00", true, 5485560, 5485500, -1, -1, 0x30, false},
        {"", "08:00", "31.12.99", "", true, -1, 5990399, -1, -1, 0x20, false},
        {"", "08:00", "31.12.99", "", false, -1, 5990399, -1, -1, 0, false},
        {"", "", "31.12.99", "", true, -1, 5990399, -1, -1, 0x20, true},
        {"", "08:00", "", "17:30", true, -1, -1, 480, 1050, 0xC0, true},
        {"", "18:00", "", "17:30", true, -1, -1, 1080, 1050, 0xC0, false},
        {"", "", "", "", true, -1, -1, -1, -1, 0, true},
    };
    for (const auto &c : cases) {
        DateRange r = ComputeDateRange(c.startDate, c.startTime, c.endDate, c.endTime, c.check);
        // Date bounds do not count calendar days: from 01.02.99 to the end of 31.12.99 is 505440
        // minutes or 351 days of 1440, though the calendar has 334. Use them for comparing, not
        // for measuring a span.
        EXPECT_EQ(r.dateMin, c.dateMin) << c.startDate << c.startTime;
        EXPECT_EQ(r.dateMax, c.dateMax);
        EXPECT_EQ(r.timeMin, c.timeMin);
        EXPECT_EQ(r.timeMax, c.timeMax);
        EXPECT_EQ(r.flags, c.flags);
        EXPECT_EQ(r.valid, c.valid);
    }
}

} // namespace
} // namespace charges
