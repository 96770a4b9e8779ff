/*
 * Checks the 128- and 84-character tables and what is built on them: membership, collation and the
 * byte translation to and from the PABX. The fixture activates an edition context for the length
 * of a case, and Use switches its flag between calls, so expected results change within one case.
 * Some checks use fixed samples, while others take their characters from the active table itself
 * and so cover it completely.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "data/cdata_types.h"
#include "data/edition_context.h"

namespace {

// Runs a case with the 128- or the 84-character set active.
struct CharSetFixture : ::testing::Test {
    // Must stay declared before scope: members are built in this order, and scope is initialised
    // from context.
    EditionContext context;
    ScopedEditionContext scope{context};
    void Use(int set128) { context.props.m_fCharSet128 = set128; }
};

// Works on its own copy, since the translation overwrites the bytes in place. The length stays the
// same, one byte for one byte.
std::vector<std::uint8_t> ToPabx(std::vector<std::uint8_t> bytes)
{
    CData_Types::AnsiToPabx(bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

std::vector<std::uint8_t> ToPc(std::vector<std::uint8_t> bytes)
{
    CData_Types::PabxToAnsi(bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

using CharSetTest = CharSetFixture;

} // namespace

TEST_F(CharSetTest, TablesHoldTheirCharactersInThePabxOrder)
{
    Use(1);
    std::string_view t128 = CData_Types::CharSetTable();
    ASSERT_EQ(t128.size(), 128u);
    // The slash stands twice in both tables, which later cases have to allow for.
    EXPECT_EQ(t128.substr(0, 16), "!\"#$%&'()*+,-.//");
    EXPECT_EQ(t128.substr(32, 16), "@[\\]^_`{|}~\xA5\xF7\xB0\xAC ");
    EXPECT_EQ(t128.substr(112), "u\xDC\xFC\xFA\xF9\xB5VvWwXxYyZz");
    Use(0);
    std::string_view t84 = CData_Types::CharSetTable();
    ASSERT_EQ(t84.size(), 84u);
    EXPECT_EQ(t84.substr(0, 16), " !\"%&\xB4(),-.//012");
    EXPECT_EQ(t84.substr(77), "\xC4\xE4\xD6\xF6\xDC\xFC\xDF");
}

TEST_F(CharSetTest, MembershipFollowsTheActiveTableAtEveryCall)
{
    struct Row {
        char c;
        int in128, in84;
    };
    // Switching the set for each row would expose a table remembered from an earlier call. The
    // zero byte must not match a string terminator, and codes from 0x80 up are negative where char
    // is signed.
    for (const Row &r : {Row{'@', 1, 0}, Row{'\xB4', 0, 1}, Row{' ', 1, 1}, Row{'\x80', 1, 0},
                         Row{'\xDF', 1, 1}, Row{'\t', 0, 0}, Row{'\0', 0, 0}}) {
        Use(1);
        EXPECT_EQ(CData_Types::IsCharSetChar(r.c), r.in128) << int(r.c);
        Use(0);
        EXPECT_EQ(CData_Types::IsCharSetChar(r.c), r.in84) << int(r.c);
    }
    EXPECT_EQ(CData_Types::IsNumChar('7'), 1);
    EXPECT_EQ(CData_Types::IsNumChar('\xB2'), 0); // superscript two is no digit
    EXPECT_EQ(CData_Types::IsMsnChar('#'), 1);
    EXPECT_EQ(CData_Types::IsMsnChar('*'), 1);
    EXPECT_EQ(CData_Types::IsMsnChar('+'), 0);
}

TEST_F(CharSetTest, CollationRanksByTableOrder)
{
    struct Row {
        const char *a, *b;
        int with128, with84;
    };
    // In the first row the second character decides: in the 128 set the hyphen has place 12 and
    // the blank 47, in the 84 set the blank has place 0 and the hyphen 9. The literal "\xC4" "b"
    // is split because b is a hex digit and would otherwise join the escape.
    const Row rows[] = {
        {"a-", "a ", -1, 1},   // hyphen before blank in 128, blank first in 84
        {"ab", "a", 1, 1},     // a beginning sorts first
        {"Ab", "ab", -1, -1},
        {"\xC4" "b", "Ba", -1, 1}, // Ä among the A's in 128, after Z in 84
        {"/", "0", -1, -1},
        {"x", "x", 0, 0},
        {"", "", 0, 0},
        {"z", "\x01", -1, -1}, // outside the table sorts last
        {"\x01", "\x02", -1, -1}, // two outsiders: by byte value
        {"\x02", "\x01", 1, 1},
    };
    for (const Row &r : rows) {
        Use(1);
        // The result is compared exactly, so it must be -1, 0 or 1 and not just carry the right
        // sign.
        EXPECT_EQ(CData_Types::CharSetCompare(r.a, r.b), r.with128) << r.a << " / " << r.b;
        Use(0);
        EXPECT_EQ(CData_Types::CharSetCompare(r.a, r.b), r.with84) << r.a << " / " << r.b;
    }
}

TEST_F(CharSetTest, EveryTableCharacterRanksByItsLastPlace)
{
    for (int set : {1, 0}) {
        Use(set);
        std::string table(CData_Types::CharSetTable());
        // Sorting the distinct characters with the collation gives the table without
        // its first slash.
        std::string sorted = table;
        std::sort(sorted.begin(), sorted.end(), [](char a, char b) {
            return CData_Types::CharSetCompare(std::string(1, a), std::string(1, b)) < 0;
        });
        // Equal characters are neighbours after sorting, so this reduces the double slash to one.
        sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
        std::string expected = table;
        // The two slashes stand side by side, so removing the first leaves the same text as
        // removing the second.
        expected.erase(expected.find('/'), 1);
        EXPECT_EQ(sorted, expected) << "set " << set;
    }
}

TEST_F(CharSetTest, TranslationPairsOfBothSets)
{
    Use(1);
    // 0x80 has a partner, 0xEE, in the 128 set only; with the 84 set both codes pass through
    // unchanged, as checked below.
    EXPECT_EQ(ToPabx({0xC4, 0xDF, 0x80}), (std::vector<std::uint8_t>{0x8E, 0xE1, 0xEE}));
    EXPECT_EQ(ToPabx({0xD8, 0xF8, 0xE9, 0xB4, 'A'}), (std::vector<std::uint8_t>{0xE8, 0xED, 0x82, 0xB4, 'A'}));
    EXPECT_EQ(ToPc({0x8E, 0x81, 0xEE}), (std::vector<std::uint8_t>{0xC4, 0xFC, 0x80}));
    Use(0);
    EXPECT_EQ(ToPabx({0xC4, 0xDF, 0x80}), (std::vector<std::uint8_t>{0x8E, 0xE1, 0x80}));
    EXPECT_EQ(ToPabx({0xD8, 0xF8, 0xE9, 0xB4}), (std::vector<std::uint8_t>{0xD8, 0xF8, 0xE9, 0xB4}));
    EXPECT_EQ(ToPc({0x8E, 0x81, 0xEE}), (std::vector<std::uint8_t>{0xC4, 0xFC, 0xEE}));

    // Every character of either table survives the way to the PABX and back, and no
    // two characters of a table share a PABX code.
    for (int set : {1, 0}) {
        Use(set);
        std::string table(CData_Types::CharSetTable());
        std::vector<std::uint8_t> bytes(table.begin(), table.end());
        std::vector<std::uint8_t> pabx = ToPabx(bytes);
        EXPECT_EQ(ToPc(pabx), bytes) << "set " << set;
        // Sorting brings equal codes together, so adjacent_find sees any clash. The slash is
        // exempt because it is in the table twice.
        std::sort(pabx.begin(), pabx.end());
        EXPECT_EQ(std::adjacent_find(pabx.begin(), pabx.end(), [](auto a, auto b) { return a == b && a != '/'; }),
                  pabx.end());
    }
}
