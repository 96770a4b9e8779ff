/*
 * Checks WalkLcrImage, which finds the sections of a table image and reports the first one that is
 * wrong, and CTarifloadDoc::CheckLCRTable, which returns 0 for a good image and 1 for a refused
 * one. Images are either written out in hex or put together by the fixture builders, then damaged
 * in one place. The limits are tried from both sides, such as 300 and 301 codes or three and four
 * spare bytes.
 */
#include <gtest/gtest.h>

#include "lcr/core/lcr_image.h"
#include "lcr/core/tarifload_doc.h"
#include "lcr/core/tests/lcr_fixtures.h"

namespace lcr::test {
namespace {

// The 16 bytes are an empty provider list (2), the international section (4), the fixed numbers
// (2) and the zones (8).
const char *kSmallest = "00 DD 00 CC CC D0 00 D0 00 BB AA AA AA AA AA D0";

ByteVector WithBytes(ByteVector image, std::size_t extra) {
    image.resize(image.size() + extra, 0);
    return image;
}

TEST(LcrImageCheck, TakesTheSmallestImageAndUpToThreeSpareBytes) {
    const LcrImageLayout smallest = WalkLcrImage(Hex(kSmallest));
    ASSERT_TRUE(smallest.valid());
    EXPECT_EQ(smallest.providers(), 0u);
    EXPECT_EQ(smallest.blockCount, 0u);
    EXPECT_EQ(smallest.internationalLength, 4u);

    // Two full blocks and three bytes follow the sections; the three count as spare and are left
    // out of usedLength.
    const LcrImageLayout spare = WalkLcrImage(WithBytes(Hex(kSmallest), 2 * kChargeBlockSize + 3));
    ASSERT_TRUE(spare.valid());
    EXPECT_EQ(spare.blockCount, 2u);
    EXPECT_EQ(spare.spareBytes, 3u);
    EXPECT_EQ(spare.usedLength(), 16 + 2 * kChargeBlockSize);
}

// The provider fills bytes 1 to 12 and its closing 0xDD stands at 13, so the sections start at 14,
// 19 and 21. In 1C 49 CC CD the codes are 1 and 49, each group of codes being closed by a 0xC.
TEST(LcrImageCheck, FindsEachSectionOfTheExampleImage) {
    const ByteVector image = Image({{0x33, 0xD0, "ProvName"}});
    ASSERT_EQ(image.size(), 29u);
    const LcrImageLayout layout = WalkLcrImage(image);
    ASSERT_TRUE(layout.valid());
    EXPECT_EQ(layout.providerEnd, 13u);
    EXPECT_EQ(layout.providers(), 1u);
    EXPECT_EQ(layout.international, 14u);
    EXPECT_EQ(layout.internationalLength, 5u);
    EXPECT_EQ(layout.internationalCodes, 2u);
    EXPECT_EQ(layout.fixNumbers, 19u);
    EXPECT_EQ(layout.fixNumbersLength, 2u);
    EXPECT_EQ(layout.zones, 21u);
    EXPECT_EQ(layout.zonesLength, 8u);
    EXPECT_EQ(layout.chargeBlocks, 29u);
}

TEST(LcrImageCheck, RefusesEachDamageAsItsSectionsError) {
    const ByteVector one = Image({{0x33, 0xD0, "ProvName"}});
    ByteVector ddAt12 = one;
    // Moves the 0xDD one byte ahead of the place where the record ends, where it is part of the
    // name and must not close the list.
    ddAt12[12] = 0xDD;
    ddAt12[13] = 0x00;
    ByteVector sixWithoutEnd = one;
    sixWithoutEnd.erase(sixWithoutEnd.begin() + 13); // no 0xDD where a record ends

    // An international section needs four 0xC nibbles that close groups, so three or five are
    // refused, and so is a 0xC inside a code. Zones need two 0xB and ten 0xA before the closing
    // 0xD. An image that stops after a good section is charged to the next one, as "00 DD" shows.
    struct Case {
        const char *what;
        ByteVector image;
        LcrImageSection section;
        const char *trace;
    } cases[] = {
        {"one byte", Hex("00"), LcrImageSection::ProviderList, "error provider list"},
        {"empty", {}, LcrImageSection::ProviderList, "error provider list"},
        {"no end of providers", sixWithoutEnd, LcrImageSection::ProviderList, "error provider list"},
        {"0xDD at 12", ddAt12, LcrImageSection::ProviderList, "error provider list"},
        {"ends with its 0xDD", Hex("00 DD"), LcrImageSection::InternationalNumbers, "error international number table"},
        {"three 0xC", Hex("00 DD 00 CC CD 00 D0 00 BB AA AA AA AA AA D0"), LcrImageSection::InternationalNumbers,
         "error international number table"},
        {"five 0xC", Hex("00 DD 00 CC CC CD 00 D0 00 BB AA AA AA AA AA D0"), LcrImageSection::InternationalNumbers,
         "error international number table"},
        {"code over a 0xC", Hex("00 DD 00 C1 CC CD 00 D0 00 BB AA AA AA AA AA D0"),
         LcrImageSection::InternationalNumbers, "error international number table"},
        {"301 codes", Image({}, {}, InternationalSection(301)), LcrImageSection::InternationalNumbers,
         "error international number table"},
        {"fixed numbers without end", Hex("00 DD 00 CC CC D0 00 11"), LcrImageSection::FixNumbers,
         "error fix number table"},
        {"fixed numbers missing", Hex("00 DD 00 CC CC D0"), LcrImageSection::FixNumbers, "error fix number table"},
        {"eleven 0xA", Hex("00 DD 00 CC CC D0 00 D0 00 BB AA AA AA AA AA AD"), LcrImageSection::Zones,
         "error zone table"},
        {"one 0xB", Hex("00 DD 00 CC CC D0 00 D0 00 1B AA AA AA AA AA D0"), LcrImageSection::Zones, "error zone table"},
        {"zones without end", Hex("00 DD 00 CC CC D0 00 D0 00 BB AA AA AA AA AA"), LcrImageSection::Zones,
         "error zone table"},
        {"four spare bytes", WithBytes(Hex(kSmallest), 2 * kChargeBlockSize + 4), LcrImageSection::ChargeBlocks, ""},
    };
    for (const Case &c : cases) {
        // A new capture for each case keeps a line from an earlier case from matching.
        TraceCapture traces;
        EXPECT_EQ(WalkLcrImage(c.image).error, c.section) << c.what;
        EXPECT_EQ(CTarifloadDoc::CheckLCRTable(c.image), 1) << c.what;
        // An empty trace text means that the case makes no claim about trace lines.
        if (*c.trace) {
            EXPECT_TRUE(traces.Has(c.trace)) << c.what;
        }
    }
}

// With 12-byte records the end is looked for at 1, 13 and 25. The 0xDD bytes at 2, 4 and 5 belong
// to the first record and are passed over; the one at 25 closes the list.
TEST(LcrImageCheck, TheEndOfProvidersIsLookedForOnlyWhereARecordEnds) {
    // A name and an information nibble may hold 0xDD bytes.
    const ByteVector image = Image({{0x33, 0xDD, "A\xDD\xDD"}, {0x11, 0xD0, "B"}});
    const LcrImageLayout layout = WalkLcrImage(image);
    ASSERT_TRUE(layout.valid());
    EXPECT_EQ(layout.providers(), 2u);
    EXPECT_EQ(CTarifloadDoc::CheckLCRTable(image), 0);
}

TEST(LcrImageCheck, AcceptsThreeHundredCodes) {
    const LcrImageLayout layout = WalkLcrImage(Image({}, {}, InternationalSection(300)));
    ASSERT_TRUE(layout.valid());
    EXPECT_EQ(layout.internationalCodes, 300u);
}

} // namespace
} // namespace lcr::test
