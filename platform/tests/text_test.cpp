/*
 * Pins down the text converters and number functions with tables of inputs and exact results. The
 * Windows-1252 tests go through both directions and through malformed UTF-8. The number tests set
 * the lenient parser, which stops at the first foreign character, against the strict one, which
 * refuses the whole text.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

using namespace platform;

TEST(Cp1252, EveryByteSurvivesTheRoundTrip)
{
    std::string all;
    // Starts at 0, so an embedded NUL byte must survive too.
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const std::string utf8 = cp1252ToUtf8(all);
    EXPECT_EQ(utf8ToCp1252(utf8), all);
}

TEST(Cp1252, ConvertsTheCharactersThatDifferFromLatin1)
{
    struct Case {
        std::string cp1252;
        std::string utf8;
    };
    const Case cases[] = {
        {"\x80", "\u20AC"},        // euro sign
        {"\x8A", "\u0160"},        // S with caron
        {"\x9F", "\u0178"},        // Y with diaeresis
        {"\x85", "\u2026"},        // ellipsis
        {"\x81", "\xC2\x81"},      // undefined codes stand for themselves
        {"\x9D", "\xC2\x9D"},
        {"M\xFCller \xDF", "Müller ß"},
        {"\xA0", "\xC2\xA0"},
        {"abc", "abc"},
    };
    // Each pair is checked in both directions, so a row must be reversible.
    for (const Case &c : cases) {
        EXPECT_EQ(cp1252ToUtf8(c.cp1252), c.utf8);
        EXPECT_EQ(utf8ToCp1252(c.utf8), c.cp1252);
    }
}

TEST(Cp1252, WhatHasNoByteBecomesAQuestionMark)
{
    EXPECT_EQ(utf8ToCp1252("a\u0100b"), "a?b");            // Latin A with macron
    EXPECT_EQ(utf8ToCp1252("\U0001F600"), "?");            // outside the basic plane
    EXPECT_EQ(utf8ToCp1252("\xC2\x80"), "?");              // U+0080 is not the euro sign
    EXPECT_EQ(utf8ToCp1252("x\xFFy"), "x?y");              // not UTF-8 at all
    EXPECT_EQ(utf8ToCp1252("\xC3"), "?");                  // cut sequence
    EXPECT_EQ(utf8ToCp1252("\xC0\xAF"), "??");             // overlong '/'
    // The sequence is refused at its first byte and decoding resumes one byte later. The two
    // continuation bytes cannot start a character either, which gives three marks.
    EXPECT_EQ(utf8ToCp1252("\xED\xA0\x80"), "???");        // surrogate
}

TEST(Cp1252, DroppingLeavesOutWhatHasNoByteAndKeepsTheRest)
{
    // The euro sign has a byte and stays; the other two characters have none and vanish without a
    // mark.
    EXPECT_EQ(utf8ToCp1252Dropping("a\u0100b\U0001F600\u20AC"), "ab\x80");
    EXPECT_EQ(utf8ToCp1252Dropping("x\xFFy"), "x?y"); // malformed still shows
}

TEST(Numbers, FormatWithoutLocale)
{
    EXPECT_EQ(formatInt(0), "0");
    EXPECT_EQ(formatInt(-42), "-42");
    EXPECT_EQ(formatInt(1234567), "1234567");
    EXPECT_EQ(formatInt(INT64_MIN), "-9223372036854775808");
    EXPECT_EQ(formatHex(0x4A, 8), "0000004A");
    EXPECT_EQ(formatHex(0xFFFFFFFF, 8), "FFFFFFFF");
    EXPECT_EQ(formatHex(0xAB, 0, false), "ab");
    EXPECT_EQ(formatHex(0, 2), "00");
    EXPECT_EQ(formatHex(UINT64_MAX), "FFFFFFFFFFFFFFFF");
    // The width is a minimum: longer values are not cut.
    EXPECT_EQ(formatHex(0x1234, 2), "1234");
}

TEST(Numbers, LeadingParseFollowsAtoiButSaturates)
{
    struct Case {
        const char *text;
        int base;
        std::int64_t value;
        bool digits;
        bool overflow;
        // Offset after the last digit taken. For two blanks, a tab, a sign and "17" it is 6.
        // Digits past an overflow still count, hence 20 for the row of twenty nines.
        std::size_t end;
    };
    const Case cases[] = {
        {"", 10, 0, false, false, 0},
        {"abc", 10, 0, false, false, 0},
        {"-", 10, 0, false, false, 0},
        {"  \t+17xyz", 10, 17, true, false, 6},
        {"\r\n-5", 10, -5, true, false, 4},
        {"12 34", 10, 12, true, false, 2},
        {"99999999999", 10, 99999999999, true, false, 11},
        {"99999999999999999999", 10, INT64_MAX, true, true, 20},
        {"-99999999999999999999", 10, INT64_MIN, true, true, 21},
        {"-9223372036854775808", 10, INT64_MIN, true, false, 20},
        {"0F010203", 16, 0x0F010203, true, false, 8},
        {"0x1fZ", 16, 0x1F, true, false, 4},
        {"0xg", 16, 0, true, false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const LeadingInt r = parseLeadingInt(c.text, c.base);
        EXPECT_EQ(r.value, c.value);
        EXPECT_EQ(r.hasDigits, c.digits);
        EXPECT_EQ(r.overflow, c.overflow);
        EXPECT_EQ(r.end, c.end);
    }
    // This value fits into 64 bits, so the parser reports no overflow; the clamp to int is what
    // limits it.
    EXPECT_EQ(atoiSaturated("99999999999"), INT_MAX);
    EXPECT_EQ(atoiSaturated("4294967297"), INT_MAX); // a naive atoi wraps this to 1
    EXPECT_EQ(atoiSaturated(" -12a"), -12);
}

TEST(Numbers, StrictParseTakesOnlyWholeNumbers)
{
    EXPECT_EQ(parseInt("42"), 42);
    EXPECT_EQ(parseInt("-42"), -42);
    EXPECT_EQ(parseInt("+7"), 7);
    // Eight F digits give 4294967295, not -1, because the result has 64 bits.
    EXPECT_EQ(parseInt("FFFFFFFF", 16), 0xFFFFFFFF);
    for (const char *bad : {"", " 1", "1 ", "1.5", "1,5", "-", "99999999999999999999", "12a"})
        EXPECT_FALSE(parseInt(bad).has_value()) << bad;
    // The lenient parser takes this prefix; the strict one must not.
    EXPECT_FALSE(parseInt("0x10", 16).has_value());
}

TEST(Numbers, HexDigitsInEitherCaseAndNothingElse)
{
    EXPECT_EQ(hexDigitValue('0'), 0);
    EXPECT_EQ(hexDigitValue('9'), 9);
    EXPECT_EQ(hexDigitValue('a'), 10);
    EXPECT_EQ(hexDigitValue('F'), 15);
    // Several of these are direct neighbours of the digit ranges in ASCII, which catches a bound
    // that is off by one.
    for (char c : {'G', 'g', 'x', ' ', '/', ':', '@', '`', '\0', '\xFF'})
        EXPECT_EQ(hexDigitValue(c), -1) << int(c);
}
