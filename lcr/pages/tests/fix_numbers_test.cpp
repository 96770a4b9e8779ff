/*
 * Checks how FixNumberRows turns a packed section of nibbles into rows of number, description and
 * four charges. The first three tests call it with bytes alone. The last one goes through a loaded
 * document and FixNumbersPage, whose OnUpdate has to read the description file again on each call.
 */
#include <gtest/gtest.h>

#include "lcr/pages/fix_numbers.h"
#include "lcr/pages/tests/page_fixtures.h"

namespace lcr::test {
namespace {

using Charges = std::array<std::string, 4>;

using namespace std::string_literals;
// The s suffix keeps the embedded NULs, at which a plain C string would be cut.
const std::string kSpecial = "118\0Auskunft\0"s + "11833\0Auskunft 33\0"s + "0800\0Frei\0"s;

TEST(FixNumberRows, EntriesWithTwoOrFourCharges) {
    // Behind the byte 00 the nibbles read 11833, type A, 012, 034, then 0800, type C, 111, 222,
    // 233, 333, and D ends the walk. Type A carries two charges, which are repeated to fill four.
    const auto rows = FixNumberRows(Hex("00 11 83 3A 01 20 34 08 00 C1 11 22 22 33 33 3D"), kSpecial);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].number, "11833");
    EXPECT_EQ(rows[0].description, "Auskunft"); // the first pair that starts it, not the longest
    EXPECT_EQ(rows[0].charges, (Charges{"0,12", "0,34", "0,12", "0,34"}));
    EXPECT_EQ(rows[1].number, "0800");
    EXPECT_EQ(rows[1].description, "Frei");
    EXPECT_EQ(rows[1].charges, (Charges{"1,11", "2,22", "2,33", "3,33"}));
}

TEST(FixNumberRows, TheWalkIsBoundedByTheSectionAndItsEnd) {
    // A 0xD where a charge is due ends the entry with what it has.
    auto rows = FixNumberRows(Hex("00 11 83 3A 01 2D 99"), std::nullopt);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].charges, (Charges{"0,12", "", "", ""}));
    // So does the section's end, and a 0xD as the type.
    rows = FixNumberRows(Hex("00 12 3C 01"), std::nullopt);
    ASSERT_EQ(rows.size(), 1u);
    // The nibbles 0 and 1 left over make no whole charge, so none is stored.
    EXPECT_EQ(rows[0].charges, (Charges{"", "", "", ""}));
    rows = FixNumberRows(Hex("00 12 3D"), std::nullopt);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].number, "123");
    EXPECT_TRUE(FixNumberRows(Hex("00 D0"), std::nullopt).empty());
}

TEST(FixNumberRows, APairCutShortAtTheFilesEndGivesNoDescription) {
    // The length 8 is passed because the constructor would otherwise stop at the NUL; the text has
    // no closing NUL.
    const auto rows = FixNumberRows(Hex("00 11 83 3A 01 20 34 D0"), std::string("118\0Ausk", 8));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].description, "");
}

class FixNumbersPageTest : public PageTest {};

TEST_F(FixNumbersPageTest, ReadsDescriptionsFromSpecialFileOnEveryUpdate) {
    ASSERT_EQ(doc->OnNewLCRTable(Image({}, {}, Hex("00 1C 49 CC CD"), Hex("00 11 83 3A 01 20 34 D0")), false), 0);
    FixNumbersPage page(*services);
    page.OnUpdate();
    ASSERT_EQ(page.Rows().size(), 1u);
    EXPECT_EQ(page.Rows()[0].description, "");
    WriteFile(ProgramFile("SpecialN.dat"), kSpecial);
    page.OnUpdate();
    ASSERT_EQ(page.Rows().size(), 1u);
    EXPECT_EQ(page.Rows()[0].description, "Auskunft");
}

} // namespace
} // namespace lcr::test
