/*
 * Checks that the info page decodes a charge block's head and takes the name from the provider
 * record, and that it skips an item already shown. FormatValues is tested on its own.
 */
#include <gtest/gtest.h>

#include "lcr/pages/page_texts.h"
#include "lcr/pages/provider_info.h"
#include "lcr/pages/tests/page_fixtures.h"

namespace lcr::test {
namespace {

class ProviderInfoTest : public PageTest {};

TEST_F(ProviderInfoTest, ShowsTheBlocksValuesCodeAndTheRecordsInfoBits) {
    ByteVector block = ChargeBlock(0x12, 0x3B); // info nibble 0xB: bits 0x8, 0x2 (and 0x1)
    // The decimal nibbles 4, 5 and 6 of the next two bytes are the first values, and 0x07 and 0x89
    // read as 7 and 89. The low nibble 1 of 0x61 gives the trace about international calls.
    block[3] = 0x45;
    block[4] = 0x61; // no international calls
    block[5] = 0x07;
    block[6] = 0x89;
    ASSERT_EQ(doc->OnNewLCRTable(Image({{0x12, 0x3B, "Eins"}}, {block}), false), 0);
    ProviderInfoPage page(*services);
    ASSERT_TRUE(page.OnUpdate(1 << 16 | 4));
    const ProviderInfoContent &c = page.Content();
    EXPECT_EQ(c.name, "Eins");
    EXPECT_EQ(c.code, "010123");
    EXPECT_EQ(c.infoTexts, (std::array<unsigned, 3>{kTextInfoSet, kTextInfoSet, kTextInfoClear}));
    EXPECT_EQ(c.firstValues, (std::array<int, 3>{4, 5, 6}));
    EXPECT_EQ(c.secondValues, (std::array<int, 2>{7, 89}));
    EXPECT_TRUE(traces.Has("Eins no international calls"));
    EXPECT_FALSE(page.OnUpdate(1 << 16 | 4)); // the same item costs nothing
    EXPECT_FALSE(page.OnUpdate(4));           // a general update only forgets it
    EXPECT_TRUE(page.OnUpdate(1 << 16 | 4));
}

TEST(ProviderInfoFormat, IntegersGoIntoTheFormatTextInTurn) {
    const int values[] = {1, 2, 3};
    EXPECT_EQ(FormatValues("Takt %d/%d/%d", values, 3), "Takt 1/2/3");
    EXPECT_EQ(FormatValues("%02d %% %d", values, 2), "01 % 2");
    // Only integer formats take a value, so %s stays as it is and %d gets the 1.
    EXPECT_EQ(FormatValues("%s %d", values, 1), "%s 1");
}

} // namespace
} // namespace lcr::test
