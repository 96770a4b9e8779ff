/*
 * Checks how a reply to the version request is read, which replies count as refused, and when the
 * model of a version file fits the PABX. The table compares the text fields and the block mode for
 * each reply, with and without an OEM line, for the known models, an unknown one and a reply with
 * no version. The matching test feeds ReadVersionReply's results into ModelMatches, so both sides
 * of that comparison are covered together.
 */
#include "download/protocol/version_reply.h"

#include <gtest/gtest.h>

using namespace download;

namespace {

struct ReplyCase {
    const char *name;
    std::string reply;
    std::string model, version, oem, date, shown;
    bool binary;
};

// Lets GoogleTest show the case name when a case fails.
void PrintTo(const ReplyCase &c, std::ostream *os) { *os << c.name; }

class VersionReplyTable : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(VersionReplyTable, ReadsModelVersionsDateAndMode)
{
    const auto &c = GetParam();
    const VersionReply r = ReadVersionReply(c.reply);
    EXPECT_EQ(r.model, c.model);
    EXPECT_EQ(r.version, c.version);
    EXPECT_EQ(r.oemVersion, c.oem);
    EXPECT_EQ(r.date, c.date);
    EXPECT_EQ(r.shownVersion, c.shown);
    EXPECT_EQ(r.binary, c.binary);
}

// The operator's model is 18 characters from its name on, so "K-Lantor-QS550 V1." takes in the
// start of the version. Its version 1.10 would select text blocks, yet binary is expected.
// UnknownModel shows that an empty model does not hinder version, date or mode. NoVersion is empty
// once the leading "OK" is cut off.
INSTANTIATE_TEST_SUITE_P(
    Cases, VersionReplyTable,
    ::testing::Values(
        ReplyCase{"Version2WithOem", "OK K97n V2.30 -- 15.03.99 \nOEM: V1.23\n", "K97n", "2.30", "1.23", "15.03.99", "1.23", true},
        ReplyCase{"Version1SelectsText", "OK K53v V1.90 -- 01.02.98 \n", "K53v", "1.90", "", "01.02.98", "1.90", false},
        ReplyCase{"K3151", "OK K31/51 V2.10 -- 03.04.00 \n", "K31/51", "2.10", "", "03.04.00", "2.10", true},
        ReplyCase{"Q3151UpToTheBlankBeforeTheParenthesis", "OK Q31/51 S0 (x) V1.50 -- 05.06.99 \n", "Q31/51 S0", "1.50",
                  "", "05.06.99", "1.50", false},
        ReplyCase{"Q3151WithoutParenthesis", "OK Q31/51 V1.50 -- 05.06.99 \n", "", "1.50", "", "05.06.99", "1.50", false},
        ReplyCase{"OperatorModelWithoutOem", "OK K-Lantor-QS550 V1.10 -- 07.08.01 \n", "K-Lantor-QS550 V1.", "1.10",
                  "0.90", "07.08.01", "0.90", true},
        ReplyCase{"OperatorModelWithOem", "OK K-Lantor-QS550 V1.10 -- 07.08.01 \nOEM: V3.01\n", "K-Lantor-QS550 V1.",
                  "1.10", "3.01", "07.08.01", "3.01", true},
        ReplyCase{"UnknownModel", "OK X12 V2.00 -- 01.01.01 \n", "", "2.00", "", "01.01.01", "2.00", true},
        ReplyCase{"NoVersion", "OK", "", "", "", "", "", false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(VersionReply, RefusedRepliesAreAskedAgain)
{
    EXPECT_TRUE(IsRefusedVersionReply(""));
    EXPECT_TRUE(IsRefusedVersionReply("NOK\r\n"));
    EXPECT_TRUE(IsRefusedVersionReply("*90 invalid"));
    // A good reply contains "OK" but not "NOK", so the search does not catch it.
    EXPECT_FALSE(IsRefusedVersionReply("OK K97n V2.30 -- 15.03.99 \n"));
}

TEST(VersionReply, ModelMustMatchWhenTheFileNamesOneOrThePabxIsTheOperators)
{
    const auto k97 = ReadVersionReply("OK K97n V2.30 -- 15.03.99 \n");
    EXPECT_TRUE(ModelMatches("", k97));
    EXPECT_TRUE(ModelMatches("K97n", k97));
    EXPECT_FALSE(ModelMatches("K53v", k97));
    const auto op = ReadVersionReply("OK K-Lantor-QS550 V1.10 -- 07.08.01 \n");
    // A file without a model passes for other PABXs but not for the operator's.
    EXPECT_FALSE(ModelMatches("", op));
    // The operator's model text is 18 characters long, whatever follows its name.
    EXPECT_TRUE(ModelMatches("K-Lantor-QS550 V1.", op));
}

} // namespace
