/*
 * Feeds small hand-written byte strings to the readers of the packed tables and compares the
 * digits and texts that come out. The tests go from single nibbles through provider codes and
 * charges to whole sections of international codes and the country name file. Together they fix
 * the order of the nibbles, the marks between groups and the index layout. Damaged input has to
 * come back as an empty result or a status.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "lcr/core/country_names.h"
#include "lcr/core/international_codes.h"
#include "lcr/core/lcr_texts.h"
#include "lcr/core/nibbles.h"
#include "lcr/core/tests/lcr_fixtures.h"

namespace lcr::test {
namespace {

TEST(NibbleReader, ReadsHighNibbleFirstAndStopsAtTheEnd) {
    const ByteVector bytes = Hex("1C 49");
    // The start is counted in nibbles: 1 skips the high half of 0x1C, so the first value read is
    // 0xC.
    NibbleReader reader(bytes, 1);
    EXPECT_EQ(reader.Next(), 0xC);
    EXPECT_EQ(reader.BytesThroughLast(), 1u);
    EXPECT_EQ(reader.Next(), 0x4);
    EXPECT_EQ(reader.Next(), 0x9);
    // The count includes the whole byte of the last nibble read: 1 after 0xC, 2 after 0x9.
    EXPECT_EQ(reader.BytesThroughLast(), 2u);
    EXPECT_FALSE(reader.Next());
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_FALSE(NibbleReader(Bytes{}).Next());
}

// The third digit is the high nibble of the second byte: 0x35 adds a 3 to 12, while 0xD0 and 0xF0
// add nothing. The low nibble does not show.
TEST(LcrTexts, ProviderCodeShowsTheThirdDigitOnlyWhenItIsADigit) {
    struct Case {
        std::uint8_t b0, b1;
        const char *text;
    } cases[] = {
        {0x33, 0xD0, "01033"}, {0x12, 0x35, "010123"}, {0x70, 0xD7, "01070"},
        {0x19, 0xF0, "01019"}, {0x99, 0x9F, "010999"}, {0x2A, 0x00, "0102A0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ProviderCodeText(c.b0, c.b1), c.text) << int(c.b0) << " " << int(c.b1);
}

TEST(LcrTexts, ChargesShowADigitACommaAndTwoDigits) {
    // Three bytes hold two charges of three nibbles each, 1 2 3 and 9 9 9. The second still
    // formats as 9,99, so a caller has to ask IsNoCharge to tell it from a price.
    const std::uint8_t cell[3] = {0x12, 0x39, 0x99};
    EXPECT_EQ(ChargeText(CellCharge(cell, 0)), "1,23");
    EXPECT_EQ(ChargeText(CellCharge(cell, 1)), "9,99");
    EXPECT_FALSE(IsNoCharge(CellCharge(cell, 0)));
    EXPECT_TRUE(IsNoCharge(CellCharge(cell, 1)));
    EXPECT_EQ(ChargeText({0, 0, 0}), "0,00");
}

TEST(InternationalCodes, WalksTheGroupsByLength) {
    // Behind the first byte stand 1 C, 4 9 C, C, C and D. Each 0xC closes the group of one code
    // length, empty groups included, which makes four separators before the end mark 0xD.
    const ByteVector section = Hex("00 1C 49 CC CD");
    std::vector<std::string> codes;
    const InternationalCodeWalk walk = WalkInternationalCodes(section, [&](std::size_t index, std::string_view d) {
        EXPECT_EQ(index, codes.size());
        codes.emplace_back(d);
        return true;
    });
    EXPECT_TRUE(walk.ended());
    EXPECT_EQ(walk.separators, 4u);
    EXPECT_EQ(walk.length, 5u);
    EXPECT_EQ(codes, (std::vector<std::string>{"1", "49"}));
}

TEST(InternationalCodes, RefusesCodesThatRunIntoAMarkOrPastTheEnd) {
    using Status = InternationalCodeWalk::Status;
    struct Case {
        const char *section;
        Status status;
    } cases[] = {
        {"00 C1 2C 3C CD", Status::BrokenCode}, // "3" then 0xC in the 3-digit group
        {"00 C1 D0", Status::BrokenCode},       // a 2-digit code cut by the end mark
        {"00 1C 49", Status::RunsPastEnd},
        {"00 C1", Status::RunsPastEnd},
        {"00", Status::RunsPastEnd},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WalkInternationalCodes(Hex(c.section)).status, c.status) << c.section;
}

TEST(InternationalCodes, TheVisitorCanStopTheWalk) {
    // The codes are 1 and 7. The visitor turns down index 1, and the code it turned down is not
    // counted.
    const InternationalCodeWalk walk =
        WalkInternationalCodes(Hex("00 17 CC CC D0"), [](std::size_t index, std::string_view) { return index < 1; });
    EXPECT_EQ(walk.status, InternationalCodeWalk::Status::Stopped);
    EXPECT_EQ(walk.codes, 1u);
}

std::string Word(std::uint32_t v) {
    // Lowest byte first. Listing the characters singly keeps zero bytes, which would end a C
    // string.
    return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}

TEST(CountryNames, FindsTheFirstEntryOfTheCodesLength) {
    const std::string entries1 = std::string("1\0USA\0", 6) + std::string("7\0Russland\0", 11);
    const std::string entries2 = std::string("49\0Deutschland\0", 15);
    // One word and two pairs of count and offset come first, 20 bytes in all. The one-digit
    // entries take 17 bytes, so the two-digit ones start at 37.
    const std::uint32_t first = 4 + 2 * 8;
    const std::string file = Word(0) + Word(2) + Word(first) + Word(1) + Word(first + std::uint32_t(entries1.size())) +
                             entries1 + entries2;
    const CountryNames names(file);
    EXPECT_EQ(names.Find("7"), "Russland");
    EXPECT_EQ(names.Find("49"), "Deutschland");
    EXPECT_FALSE(names.Find("44"));
    EXPECT_FALSE(names.Find("123")); // its index pair lies outside the file
}

TEST(CountryNames, IgnoresWhatLiesOutsideTheFile) {
    // The index promises 1000 entries from offset 12, but the file ends after 16 bytes and the
    // name has no closing zero, so not even code 1 is found.
    const std::string cut = Word(0) + Word(1000) + Word(12) + std::string("1\0US", 4);
    EXPECT_FALSE(CountryNames(cut).Find("1"));
    EXPECT_FALSE(CountryNames(cut).Find("2"));
    // Adding a length to an offset this close to the top of 32 bits could wrap round to a small,
    // seemingly valid position.
    const std::string farOffset = Word(0) + Word(1) + Word(0xFFFFFFF0u);
    EXPECT_FALSE(CountryNames(farOffset).Find("1"));
    EXPECT_FALSE(CountryNames().present());
    EXPECT_FALSE(CountryNames::Load("missing.dat").present());
}

} // namespace
} // namespace lcr::test
