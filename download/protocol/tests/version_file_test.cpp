/*
 * Checks how the text of a version file is cut into fields, when its checksum becomes compulsory,
 * and how its path is derived from the image's. The table holds complete, shortened and damaged
 * texts, and one test compares all fields of each, so a cut that shifts a later field is noticed.
 * CutLeft has its own test because the field cuts depend on its handling of white space and short
 * text.
 */
#include "download/protocol/version_file.h"

#include <gtest/gtest.h>

using namespace download;

namespace {

struct VersionFileCase {
    const char *name;
    std::string text;
    std::string version;
    double value;
    std::string date, flag, checksum, model;
};

// Lets GoogleTest show the case name when a case fails.
void PrintTo(const VersionFileCase &c, std::ostream *os) { *os << c.name; }

class VersionFileTable : public ::testing::TestWithParam<VersionFileCase> {};

TEST_P(VersionFileTable, CutsTheFieldsFromTheFront)
{
    const auto &c = GetParam();
    const VersionFile f = ReadVersionFile(c.text);
    EXPECT_EQ(f.version, c.version);
    EXPECT_DOUBLE_EQ(f.versionValue, c.value);
    EXPECT_EQ(f.date, c.date);
    EXPECT_EQ(f.flag, c.flag);
    EXPECT_EQ(f.checksum, c.checksum);
    EXPECT_EQ(f.model, c.model);
}

// FewerThanFiveAfterTheFlag leaves "1 A\n", 4 characters, so reading stops with the flag. In
// OnlyThe99FirstCount the fields before the model take 28 characters, which leaves 99 - 28 = 71
// for it.
INSTANTIATE_TEST_SUITE_P(
    Cases, VersionFileTable,
    ::testing::Values(
        VersionFileCase{"Full", "2.30  Mar 15 1999  1  FF01  K97n\r\n", "2.30", 2.3, "Mar 15 1999", "1", "FF01", "K97n"},
        VersionFileCase{"FlagAtTheEnd", "2.00  Mar 15 1999  1", "2.00", 2.0, "Mar 15 1999", "1", "", ""},
        VersionFileCase{"FewerThanFiveAfterTheFlag", "2.10  Mar 15 1999  1 A\n", "2.10", 2.1, "Mar 15 1999", "1", "", ""},
        VersionFileCase{"NoModel", "1.90  Jan 02 1998  0  12AB\r\n", "1.90", 1.9, "Jan 02 1998", "0", "12AB", ""},
        VersionFileCase{"OperatorModelIsItsFirst18", "2.30  Mar 15 1999  1  FF01  K-Lantor-QS550 rev B\r\n", "2.30",
                        2.3, "Mar 15 1999", "1", "FF01", "K-Lantor-QS550 rev"},
        VersionFileCase{"Empty", "", "", 0, "", "", "", ""},
        VersionFileCase{"Garbage", "xyz", "xyz", 0, "", "", "", ""},
        VersionFileCase{"OnlyThe99FirstCount", "2.30  Mar 15 1999  1  FF01  " + std::string(80, 'M'), "2.30", 2.3,
                        "Mar 15 1999", "1", "FF01", std::string(71, 'M')}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(VersionFile, ChecksumIsRequiredFromVersion2Point1)
{
    EXPECT_FALSE(ReadVersionFile("2.00  Mar 15 1999  1").ChecksumRequired());
    // The boundary itself counts: "2.10" reads as the same value as the literal 2.1.
    EXPECT_TRUE(ReadVersionFile("2.10  Mar 15 1999  1").ChecksumRequired());
    EXPECT_FALSE(ReadVersionFile("1.90  Mar 15 1999  1  0000").ChecksumRequired());
}

TEST(CutLeft, DropsTheCharactersAndTheWhiteSpaceBehind)
{
    EXPECT_EQ(CutLeft("2.30  Mar", 4), "Mar");
    EXPECT_EQ(CutLeft("2.30 \t\r\nMar", 4), "Mar");
    EXPECT_EQ(CutLeft("2.30", 4), "");
    // A text shorter than the cut gives an empty result and does not throw.
    EXPECT_EQ(CutLeft("2.3", 4), "");
    EXPECT_EQ(CutLeft("ab c", 0), "ab c");
}

TEST(VersionFileName, ReplacesTheLastTwoCharactersByVer)
{
    EXPECT_EQ(VersionFileName("/x/fw.ms"), "/x/fw.ver");
    // The extension is not looked for: the last two characters "re" go, whatever they are.
    EXPECT_EQ(VersionFileName("/x/firmware"), "/x/firmwaver");
    EXPECT_EQ(VersionFileName("a"), std::nullopt);
}

} // namespace
