/*
 * Checks how the logic behind a subscriber's number controls takes its values from the
 * configuration and writes them back. The cases with a fixture prepare the data and context first,
 * then build a logic through Loaded and read its lists and control states or edit its members and
 * call Save. Save returns nullopt when it has stored the values and otherwise a refusal naming a
 * control. The recorder serves cases that look at the passes called or set the music-on-hold
 * answer, while the real passes work on the fixture's data.
 */
#include "config/subscriber/numbers_logic.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/editors/configuration_adapters.h"
#include "config/editors/tests/passes_recorder.h"
#include "config/subscriber/tests/subscriber_fixture.h"
#include "data/records/end_point_int.h"
#include "data/records/end_points.h"
#include "data/records/tln_lst.h"

namespace subscriber {
namespace {

class NumbersLogic : public SubscriberFixture {
protected:
    // Data and context have to be in their final state before this call, because the cases read
    // the combos and control states right after Load.
    IntTlnNumbersLogic Loaded(std::uint32_t id, editors::ConfigurationPasses &passes)
    {
        IntTlnNumbersLogic logic(data, id, passes);
        logic.Load(context.props);
        return logic;
    }
    // Chooses the entry of the number combo that reads `number`.
    static void Choose(IntTlnNumbersLogic &logic, const std::string &number)
    {
        // Taking the position by text keeps the cases independent of the list order. ASSERT_NE
        // needs a function returning void, and a failure leaves only this helper, so the calling
        // test runs on with the old index.
        const auto &items = logic.m_msnIntItems;
        const auto it = std::find(items.begin(), items.end(), number);
        ASSERT_NE(it, items.end()) << number << " is not offered";
        logic.m_iMsnInt = static_cast<int>(it - items.begin());
    }
    // Bound to the data of the base class, which is built before this member.
    editors::AllPasses passes{data};
    PassesRecorder recorder;
};

TEST(GroupNumber, IsStoredWithTwoDigits)
{
    // Shorter texts are filled with zeros on the left, so an empty group is stored as a real group
    // "00".
    EXPECT_EQ(GroupNumber(""), "00");
    EXPECT_EQ(GroupNumber("7"), "07");
    EXPECT_EQ(GroupNumber("12"), "12");
}

TEST_F(NumbersLogic, SavesNumberAndGroupAndRunsTheNumberPasses)
{
    Tln(kS0Tln).sGrp = "03";
    IntTlnNumbersLogic logic = Loaded(kS0Tln, recorder);
    // The index is -1 when the stored number is not in the list, so it is checked before it is
    // used as a subscript.
    ASSERT_GE(logic.m_iMsnInt, 0);
    EXPECT_EQ(logic.m_msnIntItems[logic.m_iMsnInt], "21");
    EXPECT_EQ(logic.m_sGrp, "03");
    // The combo shows the free numbers exactly as the passes deliver them, in the same order.
    EXPECT_EQ(logic.m_msnIntItems, recorder.freeNumbers);
    // Calls made while loading must not count in the comparison after Save.
    recorder.calls.clear();

    Choose(logic, "20");
    logic.m_sGrp = "7";
    ASSERT_EQ(logic.Save(), std::nullopt);
    EXPECT_EQ(Tln(kS0Tln).sMsnInt, "20");
    EXPECT_EQ(Tln(kS0Tln).sGrp, "07");
    // The renaming gets the old number first and the new one second, and the defaults are updated
    // after it.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"Update_MsnInt(21,20)", "Update_MsnIntDef()"}));

    logic.m_sGrp = "";
    ASSERT_EQ(logic.Save(), std::nullopt);
    EXPECT_EQ(Tln(kS0Tln).sGrp, "00");
}

TEST_F(NumbersLogic, AGroupThatIsNoTwoDigitNumberIsRefused)
{
    // "123" has one digit too many and "1a" has a character that is no digit. Each text gets a
    // freshly loaded logic.
    for (const char *typed : {"123", "1a"}) {
        IntTlnNumbersLogic logic = Loaded(kS0Tln, recorder);
        Choose(logic, "20");
        logic.m_sGrp = typed;
        const auto refusal = logic.Save();
        ASSERT_TRUE(refusal.has_value()) << typed;
        EXPECT_EQ(refusal->controlId, 3457);
        // The number was changed to a valid "20" as well, yet "21" stays: the group is checked
        // before anything is written, so a refused Save leaves no half-stored record.
        EXPECT_EQ(Tln(kS0Tln).sMsnInt, "21") << typed;
    }
    // The recorder is not cleared between the rounds, so this covers loading and saving for both
    // texts.
    EXPECT_EQ(std::count(recorder.calls.begin(), recorder.calls.end(), "Update_MsnIntDef()"), 0);
}

TEST_F(NumbersLogic, RenamingANumberRenamesItInEveryTeamAndList)
{
    // Without this Choose would not find "23", since a number held by another subscriber is not
    // offered.
    Tln(0x0F000103).sMsnInt.clear(); // 23 becomes free
    CData_TlnLst &ava = FirstList(CData_TlnLst::kKindAva);
    CData_TlnLst &team = FirstList(CData_TlnLst::kKindTeam);
    ava.sMsnInt[2] = "21";
    ava.sMsnPay = "21";
    team.sMsnInt[0] = "21";
    // A different number in the same list, to show that only entries equal to the old number are
    // replaced.
    team.sMsnInt[1] = "22";
    auto &extNumber = dynamic_cast<CData_EndPointExtS0 &>(*data.GetData(kExtNumber0));
    extNumber.sMsnInt = "21";
    // Set to a value that can be recognised afterwards: renaming must change the number and leave
    // the mapping beside it alone.
    extNumber.eExtS0Map = 2;

    IntTlnNumbersLogic logic = Loaded(kS0Tln, passes);
    Choose(logic, "23");
    ASSERT_EQ(logic.Save(), std::nullopt);

    EXPECT_EQ(Tln(kS0Tln).sMsnInt, "23");
    EXPECT_EQ(ava.sMsnInt[2], "23");
    EXPECT_EQ(ava.sMsnPay, "23");
    EXPECT_EQ(team.sMsnInt[0], "23");
    EXPECT_EQ(team.sMsnInt[1], "22");
    EXPECT_EQ(extNumber.sMsnInt, "23");
    EXPECT_EQ(extNumber.eExtS0Map, 2);
}

TEST_F(NumbersLogic, ANumberTheListDoesNotHoldIsKept)
{
    Tln(kS0Tln).sMsnInt = "021";
    IntTlnNumbersLogic logic = Loaded(kS0Tln, passes);
    EXPECT_EQ(logic.m_iMsnInt, -1);
    // With index -1 nothing was chosen, so Save has to leave the stored text alone; writing an
    // empty one would lose the number.
    ASSERT_EQ(logic.Save(), std::nullopt);
    EXPECT_EQ(Tln(kS0Tln).sMsnInt, "021");

    logic.m_iMsnInt = 0; // the empty entry, chosen: the subscriber has no number then
    ASSERT_EQ(logic.Save(), std::nullopt);
    EXPECT_EQ(Tln(kS0Tln).sMsnInt, "");
}

TEST_F(NumbersLogic, FreeNumbersOfThePrefixVariantLeaveOutNumbersInUseAndTheirExtensions)
{
    context.props.m_iBlockVariant = 2;
    // One number in use blocks in both directions: "250" takes itself and its beginning "25" out
    // of the list, while "21" takes out "210" to "219".
    Tln(0x0F000102).sMsnInt = "250";
    IntTlnNumbersLogic logic = Loaded(0x0F000002, passes); // "12"
    const std::vector<std::string> &items = logic.m_msnIntItems;
    auto offered = [&](const std::string &n) { return std::find(items.begin(), items.end(), n) != items.end(); };
    // The subscriber's own number is in use too but stays on offer, otherwise its combo could not
    // show it.
    EXPECT_TRUE(offered("12"));
    EXPECT_FALSE(offered("21"));
    for (int n = 210; n <= 219; ++n)
        EXPECT_FALSE(offered(std::to_string(n))) << n;
    EXPECT_FALSE(offered("25"));
    EXPECT_FALSE(offered("250"));
}

TEST_F(NumbersLogic, OneRowOfOutgoingNumbersPerExternalPort)
{
    AddSecondExternalPort();
    IntTlnNumbersLogic logic = Loaded(kS0Tln, recorder);
    ASSERT_EQ(logic.Rows(), 2);
    // Ports in list order: "Basis S0-3" before "Basis S0-4".
    EXPECT_EQ(logic.m_outPort.ids, (std::vector<std::uint32_t>{0xFFFFFFFF, kSecondExtPort, kExtPort}));
    // Row labels start at the first port, whereas the port combo has its "none" entry at index 0,
    // so row 0 belongs to ids[1].
    EXPECT_EQ(logic.m_rowLabels[0], data.GetData(kSecondExtPort)->GetColumnText(0));
    EXPECT_EQ(logic.m_rowLabels[1], data.GetData(kExtPort)->GetColumnText(0));
    EXPECT_EQ(logic.m_outNumbers[0].ids, (std::vector<std::uint32_t>{0xFFFFFFFF, kSecondExtNumber}));
    EXPECT_EQ(logic.m_outNumbers[1].ids, (std::vector<std::uint32_t>{0xFFFFFFFF, kExtNumber0, kExtNumber1}));
    // Six rows of controls exist, two ids apart: row 0 has 3471 and 3472, row 1 has 3473 and 3474.
    // Rows beyond the number of ports are hidden.
    for (int row = 0; row < 6; ++row) {
        EXPECT_EQ(logic.State().IsVisible(3471 + 2 * row), row < 2) << row;
        EXPECT_EQ(logic.State().IsVisible(3472 + 2 * row), row < 2) << row;
    }
}

TEST_F(NumbersLogic, StoredOutgoingNumbersShowInTheRowOfTheirPortAndAreSavedByRow)
{
    AddSecondExternalPort();
    CData_EndPointInt &tln = Tln(kS0Tln);
    tln.uiOutPortIdSel = kExtPort;
    // The position in this array does not decide the row, the port of the number does.
    // kSecondExtNumber goes to row 0, kExtNumber1 and then kExtNumber0 to row 1, and 0x0E000500
    // fits neither row.
    tln.uiOutPortId = {kExtNumber1, kSecondExtNumber, 0x0E000500, 0xFFFFFFFF, 0xFFFFFFFF, kExtNumber0};

    IntTlnNumbersLogic logic = Loaded(kS0Tln, recorder);
    EXPECT_EQ(logic.m_outPort.SelectedId(), kExtPort);
    EXPECT_EQ(logic.m_outNumbers[0].SelectedId(), kSecondExtNumber);
    EXPECT_EQ(logic.m_outNumbers[1].SelectedId(), kExtNumber0); // the later one of the same port wins
    ASSERT_EQ(logic.Save(), std::nullopt);
    EXPECT_EQ(tln.uiOutPortIdSel, kExtPort);
    // Slots are rewritten in row order, so the unmatched id disappears and the rest is filled with
    // 0xFFFFFFFF.
    EXPECT_EQ(tln.uiOutPortId,
              (std::array<std::uint32_t, 6>{kSecondExtNumber, kExtNumber0, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
                                            0xFFFFFFFF}));
}

TEST_F(NumbersLogic, AnOutgoingPortThatNoLongerExistsIsSavedAsNone)
{
    CData_EndPointInt &tln = Tln(kS0Tln);
    tln.uiOutPortIdSel = 0x07000500;
    tln.uiOutPortId = {0x0E000500, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    IntTlnNumbersLogic logic = Loaded(kS0Tln, recorder);
    ASSERT_EQ(logic.Rows(), 1);
    // An id that is not found falls back to the "none" entry at index 0, not to -1, and so Save
    // replaces the stale id with 0xFFFFFFFF.
    EXPECT_EQ(logic.m_outPort.selected, 0);
    EXPECT_EQ(logic.m_outNumbers[0].selected, 0);
    ASSERT_EQ(logic.Save(), std::nullopt);
    EXPECT_EQ(tln.uiOutPortIdSel, 0xFFFFFFFF);
    EXPECT_EQ(tln.uiOutPortId[0], 0xFFFFFFFF);
}

TEST_F(NumbersLogic, RulesOfTheNumberAndGroupControls)
{
    // The first fields set up a round and the last four are the expected results. The hint is
    // judged by visibility, the others by being enabled.
    struct Case {
        const char *what;
        std::uint32_t tln;
        bool msnInt9;
        bool moh;
        int derivat;
        bool numberGroup, numberCombo, groupControls, threeDigitHint;
    };
    // Rules combine subscriber and setting: active music on hold locks the number only for the
    // subscriber of its own port, and the door intercom loses the group controls with or without
    // the number 9 setting.
    const Case cases[] = {
        {"S0 bus", kS0Tln, false, false, 0, true, true, true, false},
        {"door intercom", kDoorTln, false, false, 0, true, true, false, false},
        {"door intercom, number 9", kDoorTln, true, false, 0, true, false, false, false},
        {"music on hold", kMohTln, false, true, 0, false, false, true, false},
        {"port of the music on hold, not active", kMohTln, false, false, 0, true, true, true, false},
        {"music on hold elsewhere", kS0Tln, false, true, 0, true, true, true, false},
        {"three-digit row", kS0Tln, false, false, 2, true, true, true, true},
    };
    for (const Case &c : cases) {
        // Context and recorder are shared by the rounds, so each round sets all three values and
        // inherits nothing from the one before.
        context.props.m_fMsnInt9 = c.msnInt9;
        context.props.m_iDerivat = c.derivat;
        recorder.mohActive = c.moh;
        IntTlnNumbersLogic logic = Loaded(c.tln, recorder);
        const editors::PageState &state = logic.State();
        EXPECT_EQ(state.IsEnabled(3450), c.numberGroup) << c.what;
        EXPECT_EQ(state.IsEnabled(3451), c.numberGroup) << c.what;
        EXPECT_EQ(state.IsEnabled(3452), c.numberCombo) << c.what;
        for (int id : {3455, 3456, 3457})
            EXPECT_EQ(state.IsEnabled(id), c.groupControls) << c.what << ": " << id;
        EXPECT_EQ(state.IsVisible(3496), c.threeDigitHint) << c.what;
        EXPECT_TRUE(state.IsVisible(3495)) << c.what;
    }
}

} // namespace
} // namespace subscriber
