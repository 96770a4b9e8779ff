/*
 * Runs CheckSRecords over a table of small record files and compares the whole answer: nothing for
 * an acceptable file, otherwise the line number, counted from 1, and the kind of the first fault.
 * A separate test pins the German wording that SRecordProblemText makes of such an answer.
 */
#include "download/image/srecord_check.h"

#include <gtest/gtest.h>

using download::CheckSRecords;
using download::SRecordFault;
using download::SRecordProblem;

namespace {

struct CheckCase {
    const char *name;
    std::string text;
    std::optional<SRecordProblem> problem;
};

// Lets GoogleTest print a failing case by its name instead of dumping the struct.
void PrintTo(const CheckCase &c, std::ostream *os) { *os << c.name; }

class CheckTable : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckTable, NamesTheFirstDamagedImageRecord)
{
    EXPECT_EQ(CheckSRecords(GetParam().text), GetParam().problem);
}

const std::string kHeader = "S00600004844521B\r\n";
// Count 05 covers three address bytes, one data byte and the checksum. The checksum is the
// complement of the sum's low byte: 05 gives FA.
const std::string kGood1 = "S20500000000FA\r\n";
// 06 + 08 + 12 + 34 is 54 in hexadecimal, whose complement is AB.
const std::string kGood2 = "S2060800001234AB\r\n";

// Header and empty lines count towards the line number. A count of 04 is the least an S2 record
// can have, three address bytes and the checksum; CountBelowFour has a matching checksum (03 + 08
// = 0B, complement F4), so its count alone is at fault. The names become test name suffixes and
// must stay unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Files, CheckTable,
    ::testing::Values(
        CheckCase{"CleanFile", kHeader + kGood1 + kGood2 + "S804000000FB\r\n", std::nullopt},
        CheckCase{"EmptyText", "", std::nullopt},
        CheckCase{"LowerCaseAndTrailingBlanks", "S2060800001234ab \t\nS2040000FFFC\n", std::nullopt},
        CheckCase{"WrongChecksum", kHeader + kGood1 + "S2060800001234AC\r\n" + kGood2,
                  SRecordProblem{3, SRecordFault::WrongChecksum}},
        CheckCase{"PairThatIsNoNumber", kGood1 + kGood1 + kGood1 + "S2060800G134AB\r\n",
                  SRecordProblem{4, SRecordFault::NotHexadecimal}},
        CheckCase{"NoNumberInTheCount", "S2x60800001234AB\n", SRecordProblem{1, SRecordFault::NotHexadecimal}},
        CheckCase{"CutAtTheEndOfTheFile", kGood1 + "S2060800001234", SRecordProblem{2, SRecordFault::WrongLength}},
        CheckCase{"CutInsideAPair", kGood1 + "S20608000012345", SRecordProblem{2, SRecordFault::WrongLength}},
        CheckCase{"CutAfterTheName", "S2", SRecordProblem{1, SRecordFault::WrongLength}},
        CheckCase{"LongerThanItsCount", "S2060800001234ABCD\n", SRecordProblem{1, SRecordFault::WrongLength}},
        CheckCase{"CountBelowFour", "S203080000F4\n", SRecordProblem{1, SRecordFault::WrongLength}},
        CheckCase{"LfOnlyLines", "S20500000000FA\nS20500000000FA\nS2050000000AFA\n",
                  SRecordProblem{3, SRecordFault::WrongChecksum}},
        CheckCase{"CrOnlyLines", "S20500000000FA\rS20500000000FA\rS2050000000AFA\r",
                  SRecordProblem{3, SRecordFault::WrongChecksum}},
        CheckCase{"EmptyLinesCount", "\r\n\r\n\nS2050000000AFA", SRecordProblem{4, SRecordFault::WrongChecksum}},
        CheckCase{"OtherTypesNotLooked", "S1050000AAFF\nS3060000000011FF\nS5GG\n", std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SRecordCheck, DescribesTheProblemForTheUser)
{
    // The comparison is by bytes, so the umlauts need the same encoding here as in the checker's
    // source.
    EXPECT_EQ(download::SRecordProblemText({12, SRecordFault::WrongChecksum}), "Zeile 12: Prüfsumme falsch");
    EXPECT_EQ(download::SRecordProblemText({3, SRecordFault::NotHexadecimal}),
              "Zeile 3: Zeichen, die keine Hexadezimalziffern sind");
    EXPECT_EQ(download::SRecordProblemText({1, SRecordFault::WrongLength}), "Zeile 1: Länge passt nicht zur Satzlänge");
}

} // namespace
