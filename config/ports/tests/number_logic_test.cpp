// The number dialogs' logic: the external number assignment with its shown number,
// rules and call-distribution ids, the ten numbers of an S0 access and single numbers.

#include <gtest/gtest.h>

#include <string>

#include "config/ports/msn_map_logic.h"
#include "config/ports/msn_numbers_logic.h"
#include "data/all/tests/all_fixture.h"
#include "data/records/end_points.h"
#include "data/records/number_records.h"
#include "data/records/ports.h"

using namespace editors;
using all::testing::Get;

namespace {

constexpr std::uint32_t kPort = 0x07000300;
// Assignment 5 of the port above: both ids share the bits 0x000300, and the lowest digit counts
// the assignments.
constexpr std::uint32_t kAssignment = 0x0E000305;

class NumberLogicTest : public ::testing::Test {
protected:
    // Declared before the data, so the context exists when CData_All is constructed and outlives
    // it.
    all::testing::Context context;
    CData_All all;

    CData_PortS0 &Port() { return *Get<CData_PortS0>(all, kPort); }
    // The index is joined with OR into the low digit, which suits the values 0 to 9 used here.
    CData_EndPointExtS0 &Assignment(int k = 5) { return *Get<CData_EndPointExtS0>(all, 0x0E000300 | k); }
};

TEST_F(NumberLogicTest, MsnMapShowsTheNumberAsThePortDialsIt)
{
    struct Case {
        int mode;
        const char *system;
        const char *expected;
    };
    // In mode 2 the system number and the assignment's number are joined with a dash. Without a
    // system number nothing is shown, although the assignment has "5". In mode 1 the system number
    // is ignored.
    const Case cases[] = {{2, "0301234", "0301234-5"}, {2, "", ""}, {1, "0301234", "5"}};
    Assignment().sMsnExt = "5";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        Port().ePortType = c.mode;
        Port().sPpMsnExt = c.system;
        MsnMapLogic logic(all, kAssignment);
        logic.Load();
        EXPECT_EQ(logic.m_sNumber, c.expected);
    }
}

TEST_F(NumberLogicTest, MsnMapRulesFollowTheChoiceAndThePort)
{
    struct Case {
        int ppLen, pmp, map;
        bool mapBox, team, intern, distribution;
    };
    // The choice can be changed if the port has direct-dial digits or the assignment has fPmp set.
    // The last row has neither, so the radios are grey, yet the list and the distribution of the
    // stored team stay usable. "Intern" is the choice that turns the distribution off.
    const Case cases[] = {
        {2, 0, 0, true, false, false, true},  {2, 0, 1, true, true, false, true},
        {2, 0, 2, true, false, true, false},  {0, 1, 2, true, false, true, false},
        {0, 0, 1, false, true, false, true}, // no direct-dial digits: the choice stays
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.ppLen << c.pmp << c.map);
        Port().iPpLen = c.ppLen;
        Assignment().fPmp = c.pmp;
        Assignment().eExtS0Map = c.map;
        MsnMapLogic logic(all, kAssignment);
        logic.Load();
        const PageState &state = logic.State();
        for (int id : {MsnMapLogic::kMapBox, MsnMapLogic::kAva, MsnMapLogic::kTeam, MsnMapLogic::kIntern})
            EXPECT_EQ(state.IsEnabled(id), c.mapBox) << id;
        EXPECT_EQ(state.IsEnabled(MsnMapLogic::kTeamList), c.team);
        EXPECT_EQ(state.IsEnabled(MsnMapLogic::kMsnInt), c.intern);
        EXPECT_EQ(state.IsEnabled(MsnMapLogic::kDay), c.distribution);
        EXPECT_EQ(state.IsEnabled(MsnMapLogic::kDistributionBox), c.distribution);
    }
}

TEST_F(NumberLogicTest, MsnMapOpensTheCallDistributionOfTheChoice)
{
    MsnMapLogic logic(all, kAssignment);
    logic.Load();
    logic.m_iMap = MsnMapLogic::kMapAva;
    // With "AVA" the id carries no team, so m_sTeam plays no part.
    EXPECT_EQ(logic.DistributionId(0), 0x10000000u);
    logic.m_iMap = MsnMapLogic::kMapTeam;
    logic.m_sTeam = "05";
    // The team sits in the second lowest byte and the variant in the lowest: "05" and 1 give
    // 0x0501.
    EXPECT_EQ(logic.DistributionId(1), 0x12000501u);
    logic.m_sTeam = "256"; // only corrupt data: cut to 8 bits
    EXPECT_EQ(logic.DistributionId(0), 0x12000000u);
    logic.m_iMap = MsnMapLogic::kMapIntern;
    EXPECT_FALSE(logic.DistributionId(0));
    EXPECT_EQ(logic.DistributionCaption(0x12007F01), "");
}

// The shown number is only a view made from port and assignment, so a changed m_sNumber must not
// reach the record.
TEST_F(NumberLogicTest, MsnMapSavesTheChoiceButNotTheNumber)
{
    Port().ePortType = 2;
    Port().sPpMsnExt = "0301234";
    Assignment().sMsnExt = "5";
    MsnMapLogic logic(all, kAssignment);
    logic.Load();
    logic.m_iMap = MsnMapLogic::kMapIntern;
    logic.m_sTeam = "03";
    logic.m_sMsnInt = "21";
    logic.m_sNumber = "999";
    // Save() returns an error or nothing, so a false result means success.
    ASSERT_FALSE(logic.Save());
    EXPECT_EQ(Assignment().eExtS0Map, 2);
    EXPECT_EQ(Assignment().sTeam, "03");
    EXPECT_EQ(Assignment().sMsnInt, "21");
    EXPECT_EQ(Assignment().sMsnExt, "5");
}

// Sixteen digits are accepted and seventeen refused. The refusal names the control of the faulty
// number, and the record keeps its old "402".
TEST_F(NumberLogicTest, PmpEditsTheTenNumbersOfThePort)
{
    for (int k = 0; k < 10; ++k)
        Assignment(k).sMsnExt = "40" + std::to_string(k);
    MsnPmpLogic logic(all, 0x0A000300);
    logic.Load();
    EXPECT_EQ(logic.m_sMsnExt[7], "407");
    logic.m_sMsnExt[7] = "1234567890123456";
    ASSERT_FALSE(logic.Save());
    EXPECT_EQ(Assignment(7).sMsnExt, "1234567890123456");

    logic.m_sMsnExt[2] = "12345678901234567";
    const auto refusal = logic.Save();
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->controlId, MsnPmpLogic::kFirstNumber + 2);
    EXPECT_EQ(Assignment(2).sMsnExt, "402");
}

TEST_F(NumberLogicTest, NumbersWithoutTheirAssignmentAreGreyedAndKeptOut)
{
    // The record is removed before the logic is made, so number 4 has nowhere to go while its
    // neighbour 3 stays editable.
    all.EndPoints().Remove(0x0E000304);
    MsnPmpLogic logic(all, 0x0A000300);
    logic.Load();
    EXPECT_FALSE(logic.State().IsEnabled(MsnPmpLogic::kFirstNumber + 4));
    EXPECT_TRUE(logic.State().IsEnabled(MsnPmpLogic::kFirstNumber + 3));
    logic.m_sMsnExt[4] = "77";
    // The typed "77" is dropped without an error, and saving must not create the assignment anew.
    EXPECT_FALSE(logic.Save());
    EXPECT_EQ(all.GetData(0x0E000304), nullptr);
}

TEST_F(NumberLogicTest, PpEditsSystemNumberAndDirectDialsByThePortsLength)
{
    struct Case {
        int ppLen, limit;
        bool directDial;
    };
    // A length of 0 still gives a limit of 1, but the direct-dial edits are grey then. The system
    // number can be edited at every length.
    const Case cases[] = {{0, 1, false}, {1, 1, true}, {2, 2, true}, {3, 3, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ppLen);
        Port().iPpLen = c.ppLen;
        MsnPpLogic logic(all, 0x0B000300);
        logic.Load();
        EXPECT_EQ(logic.DirectDialLength(), c.limit);
        EXPECT_TRUE(logic.State().IsEnabled(MsnPpLogic::kSystemNumber));
        for (int k = 0; k < 10; ++k)
            EXPECT_EQ(logic.State().IsEnabled(MsnPpLogic::kFirstNumber + k), c.directDial) << k;
    }

    Port().iPpLen = 2;
    MsnPpLogic logic(all, 0x0B000300);
    logic.Load();
    logic.m_sPpMsnExt = "0301234";
    logic.m_sMsnExt[1] = "11";
    ASSERT_FALSE(logic.Save());
    EXPECT_EQ(Port().sPpMsnExt, "0301234");
    EXPECT_EQ(Assignment(1).sMsnExt, "11");
    // Three digits on a port of length 2: the message names the port's limit, not the widest one
    // of the control table.
    logic.m_sMsnExt[1] = "111";
    const auto refusal = logic.Save();
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->controlId, MsnPpLogic::kFirstNumber + 1);
    EXPECT_EQ(refusal->message, "Geben Sie nicht mehr als 2 Zeichen ein.");
}

TEST_F(NumberLogicTest, MsnExtTakesTheRecordsLongestNumber)
{
    struct Case {
        std::uint32_t id;
        int limit;
    };
    // The limit depends on the kind of record: 20 digits for the one at 0x1A000000 and 16 for the
    // others.
    const Case cases[] = {{0x18000000, 16}, {0x19000000, 16}, {0x1A000000, 20}, {0x20000000, 16}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_NE(all.GetData(c.id), nullptr);
        MsnExtLogic logic(all, c.id);
        logic.Load();
        EXPECT_EQ(logic.MaxLength(), c.limit);
        logic.m_sMsnExt = std::string(c.limit, '1');
        ASSERT_FALSE(logic.Save());
        EXPECT_EQ(Get<CData_MsnExt>(all, c.id)->sMsnExt, std::string(c.limit, '1'));
        // One digit too many is refused, and the comparison below shows that the earlier number is
        // still stored.
        logic.m_sMsnExt += "2";
        EXPECT_TRUE(logic.Save());
        EXPECT_EQ(Get<CData_MsnExt>(all, c.id)->sMsnExt, std::string(c.limit, '1'));
    }
}

} // namespace
