// The port dialogs' logic against a real configuration: how records show in the
// controls and come back, the enable rules per capability row, and the passes after OK.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/editors/configuration_adapters.h"
#include "config/editors/tests/passes_recorder.h"
#include "config/ports/port_ab_logic.h"
#include "config/ports/port_s0_logic.h"
#include "data/all/tests/all_fixture.h"
#include "data/records/end_point_int.h"
#include "data/records/end_points.h"
#include "data/records/ports.h"

using namespace editors;
using all::testing::Get;

namespace {

constexpr std::uint32_t kFreeS0 = 0x07000100;  // may be external or internal
constexpr std::uint32_t kExtS0 = 0x07000300;   // only external
constexpr std::uint32_t kPhoneAb = 0x08000400; // an ordinary a/b port
// The two ports from here on take types that the ordinary port does not offer: music on hold,
// index 8, on this one and the door-intercom types, index 9 to 11, on the other.
constexpr std::uint32_t kMohAb = 0x08000900;
constexpr std::uint32_t kTfeAb = 0x08000B00;

// The passes that both kinds of port run after a successful Save, in this order. The tests compare
// the whole list, so an added, dropped or moved pass fails them; an S0 port may append an
// Update_MsnExt call behind it.
const std::vector<std::string> kPortPasses = {
    "Update_PortToEndPoint()", "Update_EndPointToTfeSignal()", "Update_MsnInt()",
    "Update_MsnIntDef()",      "Update_MsnExtPp()",            "Update_MohExt()",
};

// A test has one configuration and one recorder for its whole body and the next test gets new
// ones, so a loop over cases has to set the record fields it depends on in each round.
class PortLogicTest : public ::testing::Test {
protected:
    all::testing::Context context;
    CData_All all;
    PassesRecorder passes;

    CData_PortS0 &S0(std::uint32_t id = kFreeS0) { return *Get<CData_PortS0>(all, id); }
    CData_PortAb &Ab(std::uint32_t id = kPhoneAb) { return *Get<CData_PortAb>(all, id); }
};

// --- S0 port ---------------------------------------------------------------------------

TEST_F(PortLogicTest, S0ModeShowsAsSideAndAccessAndSavesBack)
{
    // stored is the mode in the record, saved the mode after a load and save without changes. Side
    // 0 with access 0 or 1 gives mode 1 or 2, side 1 gives 3. The modes 7 and 0 load as an
    // external multi-device port and come back as 1.
    struct Case {
        int stored, side, access, saved;
    };
    // Mode 4 cannot be chosen: an internal port is always a multi-device bus.
    const Case cases[] = {{1, 0, 0, 1}, {2, 0, 1, 2}, {3, 1, 0, 3}, {4, 1, 0, 3}, {7, 0, 0, 1}, {0, 0, 0, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        S0().ePortType = c.stored;
        PortS0Logic logic(all, kFreeS0, passes);
        logic.Load(context.props());
        EXPECT_EQ(logic.m_iSide, c.side);
        EXPECT_EQ(logic.m_iAccess, c.access);
        ASSERT_FALSE(logic.Save());
        EXPECT_EQ(S0().ePortType, c.saved);
    }
}

TEST_F(PortLogicTest, S0LoadsAndSavesItsFields)
{
    S0().ePortType = 2;
    S0().fLongCabel = 1;
    S0().iPpLen = 3;
    S0().sMsnDialDirect = "12";
    PortS0Logic logic(all, kFreeS0, passes);
    logic.Load(context.props());
    // The cable is a radio index that runs against the flag: fLongCabel 1 shows as index 0, and
    // index 1 saves as 0.
    EXPECT_EQ(logic.m_iCable, 0);
    EXPECT_EQ(logic.m_sPpLen, "3");
    EXPECT_EQ(logic.m_sMsnDialDirect, "12");
    logic.m_iCable = 1;
    logic.m_sMsnDialDirect = "345";
    logic.m_sPpLen = "2";
    ASSERT_FALSE(logic.Save());
    EXPECT_EQ(S0().fLongCabel, 0);
    EXPECT_EQ(S0().iPpLen, 2);
    EXPECT_EQ(S0().sMsnDialDirect, "345");

    // Four characters against a limit of three. The refusal names the control and the record still
    // holds "345", so the check comes before this field is written.
    logic.m_sMsnDialDirect = "3456";
    const auto refusal = logic.Save();
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->controlId, PortS0Logic::kDialDirect);
    EXPECT_EQ(refusal->message, "Geben Sie nicht mehr als 3 Zeichen ein.");
    EXPECT_EQ(S0().sMsnDialDirect, "345");
}

TEST_F(PortLogicTest, S0FixedPortsShowTheirSideGreyed)
{
    PortS0Logic external(all, kExtS0, passes);
    external.Load(context.props());
    EXPECT_EQ(external.m_iSide, 0);
    for (int id : {PortS0Logic::kSideBox, PortS0Logic::kExtern, PortS0Logic::kIntern})
        EXPECT_FALSE(external.State().IsEnabled(id)) << id;

    context.tweak([](Properties &p) { p.m_fS0Port0IntFixed = 1; });
    // Mode 1 in the record would show as external, yet the capability row ties port 0 to the
    // internal side, so the side loads as 1.
    Get<CData_PortS0>(all, 0x07000000)->ePortType = 1;
    PortS0Logic internal(all, 0x07000000, passes);
    internal.Load(context.props());
    EXPECT_EQ(internal.m_iSide, 1);
    EXPECT_FALSE(internal.State().IsEnabled(PortS0Logic::kExtern));

    // The flag set above concerns port 0, so this port remains switchable with it.
    PortS0Logic free(all, kFreeS0, passes);
    free.Load(context.props());
    EXPECT_TRUE(free.State().IsEnabled(PortS0Logic::kSideBox));
}

TEST_F(PortLogicTest, S0RulesFollowSideAccessAndCapability)
{
    // access is what the user had chosen, accessAfter what the click handler leaves of it. The
    // kDialDirect edit needs three things at once: external side, system access and the
    // capability; the third row lacks just the last and gets the edit disabled.
    struct Case {
        int side, access, dialDirectOut;
        bool accessBox, internalBoxes, ppBox, dialDirect;
        int accessAfter;
    };
    const Case cases[] = {
        {0, 0, 1, true, false, false, false, 0},
        {0, 1, 1, true, false, true, true, 1},
        {0, 1, 0, true, false, true, false, 1},
        {1, 0, 1, false, true, false, false, 0},
        {1, 1, 1, false, true, false, false, 0}, // internal forces the multi-device bus
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.side << c.access << c.dialDirectOut);
        context.tweak([&](Properties &p) { p.m_fS0DialDirectOut = c.dialDirectOut; });
        PortS0Logic logic(all, kFreeS0, passes);
        logic.Load(context.props());
        logic.m_iSide = c.side;
        logic.m_iAccess = c.access;
        logic.OnSideClicked();
        const PageState &state = logic.State();
        EXPECT_EQ(logic.m_iAccess, c.accessAfter);
        for (int id : {PortS0Logic::kAccessBox, PortS0Logic::kMultiDevice, PortS0Logic::kSystemAccess})
            EXPECT_EQ(state.IsEnabled(id), c.accessBox) << id;
        for (int id : {PortS0Logic::kCableBox, PortS0Logic::kLongCable, PortS0Logic::kShortCable,
                       PortS0Logic::kDefaultBox, PortS0Logic::kMsnIntDef})
            EXPECT_EQ(state.IsEnabled(id), c.internalBoxes) << id;
        for (int id : {PortS0Logic::kPpBox, PortS0Logic::kPpLen})
            EXPECT_EQ(state.IsEnabled(id), c.ppBox) << id;
        EXPECT_EQ(state.IsEnabled(PortS0Logic::kDialDirect), c.dialDirect);
    }
}

TEST_F(PortLogicTest, S0WarningOnlyForModelsWithSwitchablePorts)
{
    for (int type : {1, 5, 6, 7, 8, 9, 10, 11}) {
        all.Modul().ePabxType = type;
        PortS0Logic logic(all, kFreeS0, passes);
        logic.Load(context.props());
        // True for 6, 7, 8 and 10. Of the listed types 1, 5, 9 and 11 must not show the warning, 9
        // being a gap inside the range.
        EXPECT_EQ(logic.State().IsVisible(PortS0Logic::kWarning), type >= 6 && type <= 10 && type != 9) << type;
    }
}

TEST_F(PortLogicTest, S0SaveRunsThePortPassesThenRefillsNumbersOnAModeChange)
{
    struct Case {
        int oldType, oldLen, side, access;
        const char *newLen;
        std::vector<std::string> refills;
    };
    // A refill follows when mode 2 holds before or after Save and the mode or the length changed.
    // Its second argument follows the new length, 10 for "1", 1 for "3" and 0 for "0", and is 0 on
    // leaving mode 2. In the first row mode 3 becomes 2 with length "1", which adds
    // Update_MsnExt(07000100,10).
    const Case cases[] = {
        {3, 2, 0, 1, "1", {"Update_MsnExt(07000100,10)"}},
        {2, 2, 0, 1, "1", {"Update_MsnExt(07000100,10)"}},
        {2, 2, 0, 1, "0", {"Update_MsnExt(07000100,0)"}},
        {2, 2, 0, 1, "3", {"Update_MsnExt(07000100,1)"}},
        {2, 2, 0, 1, "2", {}},
        {2, 2, 0, 0, "2", {"Update_MsnExt(07000100,0)"}},
        {1, 2, 0, 0, "2", {}},
        // A multi-device access keeps its numbers when only the unused length changed.
        {1, 2, 0, 0, "1", {}},
        {1, 2, 1, 0, "1", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.oldType << "/" << c.oldLen << " -> " << c.side << c.access << "/"
                                        << c.newLen);
        S0().ePortType = c.oldType;
        S0().iPpLen = c.oldLen;
        passes.calls.clear();
        PortS0Logic logic(all, kFreeS0, passes);
        logic.Load(context.props());
        logic.m_iSide = c.side;
        logic.m_iAccess = c.access;
        logic.m_sPpLen = c.newLen;
        ASSERT_FALSE(logic.Save());
        std::vector<std::string> expected = kPortPasses;
        expected.insert(expected.end(), c.refills.begin(), c.refills.end());
        EXPECT_EQ(passes.calls, expected);
    }
}

TEST_F(PortLogicTest, S0SwitchedToPointToPointWithOneDigitNumbersItsTenAssignments)
{
    // The real passes take the place of the recorder, so the effect can be read in the assignments
    // and not just in a list of calls.
    AllPasses real(all);
    PortS0Logic logic(all, kFreeS0, real);
    logic.Load(context.props());
    logic.m_iSide = 0;
    logic.m_iAccess = 1;
    logic.m_sPpLen = "1";
    ASSERT_FALSE(logic.Save());
    EXPECT_EQ(S0().ePortType, 2);
    for (int k = 0; k < 10; ++k) {
        const auto *assignment = Get<CData_EndPointExtS0>(all, 0x0E000100 | k);
        ASSERT_NE(assignment, nullptr) << k;
        EXPECT_EQ(assignment->sMsnExt, std::string(1, static_cast<char>('0' + k)));
    }

    // A second logic loads the saved mode 2, so moving the access back to 0 counts as a mode
    // change and empties the numbers.
    PortS0Logic toMultiDevice(all, kFreeS0, real);
    toMultiDevice.Load(context.props());
    toMultiDevice.m_iAccess = 0;
    ASSERT_FALSE(toMultiDevice.Save());
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(Get<CData_EndPointExtS0>(all, 0x0E000100 | k)->sMsnExt, "") << k;
}

// --- a/b port --------------------------------------------------------------------------

TEST_F(PortLogicTest, AbTypeShowsAsItsButtonAndSavesBack)
{
    // The buttons stand in another order than the stored types: 6 shows at index 8 and 9 at index
    // 11, while 10 and 11 move down to 6 and 7. Values outside the known types, such as 12 and -1,
    // show as index 0 and are overwritten with 0 on Save.
    struct Case {
        int stored, index, saved;
    };
    const Case cases[] = {{0, 0, 0}, {5, 5, 5}, {10, 6, 10}, {11, 7, 11}, {6, 8, 6}, {9, 11, 9}, {12, 0, 0}, {-1, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        Ab().ePortAbType = c.stored;
        PortAbLogic logic(all, kPhoneAb, passes);
        logic.Load(context.props());
        EXPECT_EQ(logic.m_iType, c.index);
        ASSERT_FALSE(logic.Save());
        EXPECT_EQ(Ab().ePortAbType, c.saved);
    }
    EXPECT_EQ(PortAbLogic::TypeValueOf(12), 0);
    EXPECT_EQ(PortAbLogic::TypeValueOf(-1), 0);
}

// Which of the twelve type buttons are enabled, as a mask "0"/"1" by radio index.
std::string TypeMask(const PortAbLogic &logic)
{
    std::string mask;
    for (int index = 0; index < PortAbLogic::kTypeCount; ++index)
        mask += logic.State().IsEnabled(PortAbLogic::kFirstType + index) ? '1' : '0';
    return mask;
}

TEST_F(PortLogicTest, AbTypeButtonsFollowThePortAndTheCapabilities)
{
    struct Case {
        const char *what;
        std::uint32_t port;
        std::function<void(Properties &)> caps;
        const char *mask; // index 0..11
    };
    const auto none = [](Properties &) {};
    // The position in the mask is the radio index. A dedicated port keeps index 0 and its own
    // types: "100000001000" leaves 0 and 8 for music on hold. Without 4-wire and doorline the
    // dedicated door-intercom port is left with 0 and 9.
    const Case cases[] = {
        {"ordinary port", kPhoneAb, none, "111111110000"},
        {"music-on-hold port", kMohAb, none, "111111111000"},
        {"dedicated music-on-hold port", kMohAb, [](Properties &p) { p.m_fPortMohFixed = 1; }, "100000001000"},
        {"door-intercom port", kTfeAb, [](Properties &p) { p.m_fTfeDoorline = 1; }, "111111110111"},
        {"dedicated door-intercom port", kTfeAb, [](Properties &p) { p.m_fPortTfeFixed = 1, p.m_fTfeDoorline = 1; },
         "100000000111"},
        {"door intercom without 4-wire and doorline", kTfeAb,
         [](Properties &p) { p.m_fPortTfeFixed = 1, p.m_fTfe4Wire = 0, p.m_fTfeDoorline = 0; }, "100000000100"},
        {"no announcement device, no voice mail", kPhoneAb,
         [](Properties &p) { p.m_fAbAnnounce = 0, p.m_fAbVms = 0; }, "111111000000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each row has a context and data of its own, so its capability change does not reach the
        // next row; the context comes first, as in the fixture.
        all::testing::Context local;
        local.tweak(c.caps);
        CData_All fresh;
        PortAbLogic logic(fresh, c.port, passes);
        logic.Load(local.props());
        EXPECT_EQ(TypeMask(logic), c.mask);
    }
}

TEST_F(PortLogicTest, AbOneAnnouncementDevicePerPabx)
{
    Get<CData_PortAb>(all, 0x08000500)->ePortAbType = 10;
    PortAbLogic other(all, kPhoneAb, passes);
    other.Load(context.props());
    EXPECT_FALSE(other.State().IsEnabled(PortAbLogic::kFirstType + PortAbLogic::kAnnounce));
    // The port that already holds the type must still offer it, or its own current choice would be
    // greyed.
    PortAbLogic itself(all, 0x08000500, passes);
    itself.Load(context.props());
    EXPECT_TRUE(itself.State().IsEnabled(PortAbLogic::kFirstType + PortAbLogic::kAnnounce));
}

TEST_F(PortLogicTest, AbOptionRulesFollowTheCheckedType)
{
    struct Case {
        int index;
        bool dial, more, longFlash;
    };
    // Index 6 keeps the dialling method and long flash but loses the other options, 9 to 11 keep
    // the dialling method alone, and 0, 7 and 8 lose all three groups.
    const Case cases[] = {
        {0, false, false, false}, {1, true, true, true},    {5, true, true, true},
        {6, true, false, true},   {7, false, false, false}, {8, false, false, false},
        {9, true, false, false},  {10, true, false, false}, {11, true, false, false},
    };
    // Long flash is shown by capability; it is switched on here so that the checked type alone
    // decides.
    context.tweak([](Properties &p) { p.m_fAbLongFlash = 1; });
    PortAbLogic logic(all, kPhoneAb, passes);
    logic.Load(context.props());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        // One logic goes through the rows, so states must be switched on again as well as off:
        // index 1 enables what 0 disabled.
        logic.m_iType = c.index;
        logic.OnTypeClicked();
        const PageState &state = logic.State();
        for (int id : {PortAbLogic::kDialBox, PortAbLogic::kMfv, PortAbLogic::kIwv})
            EXPECT_EQ(state.IsEnabled(id), c.dial) << id;
        for (int id : {PortAbLogic::kMoreBox, PortAbLogic::kPayInfo, PortAbLogic::kCallerId})
            EXPECT_EQ(state.IsEnabled(id), c.more) << id;
        EXPECT_EQ(state.IsEnabled(PortAbLogic::kLongFlash), c.longFlash);
    }
}

TEST_F(PortLogicTest, AbOptionsAreShownByCapability)
{
    for (int on : {0, 1}) {
        context.tweak([on](Properties &p) { p.m_fAbPayInfo = on, p.m_fAbClip = on, p.m_fAbLongFlash = on; });
        PortAbLogic logic(all, kPhoneAb, passes);
        logic.Load(context.props());
        for (int id : {PortAbLogic::kPayInfo, PortAbLogic::kCallerId, PortAbLogic::kLongFlash})
            EXPECT_EQ(logic.State().IsVisible(id), on == 1) << id;
    }
}

TEST_F(PortLogicTest, AbVoiceMailSetsMfvClearsOptionsAndSetsTheSubscriberOnce)
{
    Ab().fMfvDial = 0;
    Ab().fPayInfo = 1;
    Ab().fCallerId = 1;
    auto &subscriber = *Get<CData_EndPointInt>(all, 0x0F000400);
    subscriber.eLineAccess = 0;
    subscriber.fRemoteAccess = 1;

    PortAbLogic logic(all, kPhoneAb, passes);
    logic.Load(context.props());
    logic.m_iType = PortAbLogic::kVoiceMail;
    logic.OnTypeClicked();
    // Index 0 is MFV, which the record stores as fMfvDial 1; button and flag run in opposite
    // directions.
    EXPECT_EQ(logic.m_iDial, 0);
    EXPECT_EQ(logic.m_fPayInfo, 0);
    EXPECT_EQ(logic.m_fCallerId, 0);
    ASSERT_FALSE(logic.Save());
    EXPECT_EQ(passes.calls, kPortPasses);
    EXPECT_EQ(Ab().ePortAbType, 11);
    EXPECT_EQ(Ab().fMfvDial, 1);
    auto &after = *Get<CData_EndPointInt>(all, 0x0F000400);
    EXPECT_EQ(after.eLineAccess, 3);
    EXPECT_EQ(after.fRemoteAccess, 0);

    // Already a voice mail system: the subscriber's own changes stay.
    after.fRemoteAccess = 1;
    // The record already holds type 11, so Save sees no change to voice mail and leaves
    // fRemoteAccess alone; resetting it on each save would undo what was allowed afterwards.
    PortAbLogic again(all, kPhoneAb, passes);
    again.Load(context.props());
    ASSERT_FALSE(again.Save());
    EXPECT_EQ(Get<CData_EndPointInt>(all, 0x0F000400)->fRemoteAccess, 1);
}

TEST_F(PortLogicTest, AbFourWireButtonIsNamedByTheRow)
{
    PortAbLogic logic(all, kTfeAb, passes);
    logic.Load(context.props());
    EXPECT_EQ(logic.Tfe4WireText(), "TFE (4-Draht)");
    // Loading again with the changed row is enough to rename the button; no new logic is needed.
    context.tweak([](Properties &p) { p.m_iDerivat = 1; });
    logic.Load(context.props());
    EXPECT_EQ(logic.Tfe4WireText(), "TFE (Zelko)");
}

} // namespace
