/*
 * Exercises the logic of the features page without any widget. A test changes a subscriber record
 * or the capability properties, loads a logic object from them, sets its fields as the page would,
 * and checks the record after Save. Load and LineAccessClicked also set the enabled state, which
 * the tests read by control id. The records belong to the fixture, so what one Save writes is what
 * the next Loaded in the same test sees.
 */
#include "config/subscriber/features_logic.h"

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "config/subscriber/tests/subscriber_fixture.h"
#include "data/records/end_point_int.h"
#include "data/properties.h"
#include "data/records/ports.h"

namespace subscriber {
namespace {

class FeaturesLogic : public SubscriberFixture {
protected:
    // Reads the record and the properties as they are at the call, so a test has to change them
    // first.
    IntTlnFeaturesLogic Loaded(std::uint32_t id)
    {
        IntTlnFeaturesLogic logic(data, id);
        logic.Load(context.props);
        return logic;
    }
};

TEST_F(FeaturesLogic, LoadsEveryFieldAndSavesItBack)
{
    CData_EndPointInt &tln = Tln(kS0Tln);
    tln.fNoCallNrA = 1;
    tln.fKeyPad = 1;
    tln.fPayInfo = 0;
    tln.fPayLimit = 1;
    tln.iPayLimit = 250;
    tln.eLineAccess = 2;
    tln.eIntTlnAws = 1;
    tln.eIntTlnHold = 0;
    tln.eIntTlnType = 2;
    tln.eIntTlnExtSig = 1;

    IntTlnFeaturesLogic logic = Loaded(kS0Tln);
    EXPECT_EQ(logic.m_fNoCallNrA, 1);
    EXPECT_EQ(logic.m_fKeyPad, 1);
    EXPECT_EQ(logic.m_fPayInfo, 0);
    EXPECT_EQ(logic.m_fRemoteAccess, 1);
    EXPECT_EQ(logic.m_sPayLimit, "250");
    EXPECT_EQ(logic.m_iLineAccess, 2);
    EXPECT_EQ(logic.m_iAws, 1);
    EXPECT_EQ(logic.m_iHold, 0);
    // The check box stands for one value of eIntTlnType: 2 shows as checked, and unchecking it
    // below stores 0.
    EXPECT_EQ(logic.m_fEmergency, 1);
    EXPECT_EQ(logic.m_fExtSig, 1);

    logic.m_fNoCallNrA = 0;
    logic.m_fMsnFilter = 1;
    logic.m_fLcr = 0;
    // Six digits, the longest text the field takes; a seventh is refused in the test of the charge
    // limit.
    logic.m_sPayLimit = "999999";
    logic.m_iLineAccess = 1;
    logic.m_iHold = 1;
    logic.m_fEmergency = 0;
    logic.m_fExtSig = 0;
    ASSERT_EQ(logic.Save(), std::nullopt);
    EXPECT_EQ(tln.fNoCallNrA, 0);
    EXPECT_EQ(tln.fMsnFilter, 1);
    EXPECT_EQ(tln.fLcr, 0);
    EXPECT_EQ(tln.iPayLimit, 999999);
    EXPECT_EQ(tln.eLineAccess, 1);
    EXPECT_EQ(tln.eIntTlnHold, 1);
    EXPECT_EQ(tln.eIntTlnType, 0);
    EXPECT_EQ(tln.eIntTlnExtSig, 0);
}

TEST_F(FeaturesLogic, AGsmBoxShowsNoEmergencyAndIsSavedAsStandard)
{
    // The page has no control for type 1, so it loads as unchecked and a plain Save turns it into
    // 0.
    Tln(kS0Tln).eIntTlnType = 1; // GSMBOX
    IntTlnFeaturesLogic logic = Loaded(kS0Tln);
    EXPECT_EQ(logic.m_fEmergency, 0);
    ASSERT_EQ(logic.Save(), std::nullopt);
    EXPECT_EQ(Tln(kS0Tln).eIntTlnType, 0);

    logic.m_fEmergency = 1;
    ASSERT_EQ(logic.Save(), std::nullopt);
    EXPECT_EQ(Tln(kS0Tln).eIntTlnType, 2);
}

TEST_F(FeaturesLogic, AChargeLimitOutOfRangeIsRefusedAndNothingIsWritten)
{
    const struct {
        const char *typed;
        const char *message;
    } cases[] = {
        {"1234567", "Geben Sie nicht mehr als 6 Zeichen ein."},
        {"12a", "Geben Sie eine ganze Zahl ein."},
    };
    for (const auto &c : cases) {
        IntTlnFeaturesLogic logic = Loaded(kS0Tln);
        // A valid change made beside the bad limit: were the record written before the limit is
        // checked, fNoKnock would be 1 after the refusal.
        logic.m_fNoKnock = 1;
        logic.m_sPayLimit = c.typed;
        const auto refusal = logic.Save();
        ASSERT_TRUE(refusal.has_value()) << c.typed;
        EXPECT_EQ(refusal->controlId, 3488);
        EXPECT_EQ(refusal->message, c.message);
        EXPECT_EQ(Tln(kS0Tln).fNoKnock, 0) << c.typed;
    }
    // Empty text is no error, unlike "12a", and is stored as 0.
    IntTlnFeaturesLogic logic = Loaded(kS0Tln);
    logic.m_sPayLimit = "";
    ASSERT_EQ(logic.Save(), std::nullopt);
    EXPECT_EQ(Tln(kS0Tln).iPayLimit, 0);
}

TEST_F(FeaturesLogic, ARadioGroupShowingNothingKeepsTheStoredValue)
{
    // The radios 3411 to 3415 stand for the values 0 to 4, so 7 has none that could show it.
    Tln(kS0Tln).eLineAccess = 7;
    IntTlnFeaturesLogic logic = Loaded(kS0Tln);
    logic.m_iLineAccess = -1; // what the radios give when none is on
    ASSERT_EQ(logic.Save(), std::nullopt);
    EXPECT_EQ(Tln(kS0Tln).eLineAccess, 7);
}

TEST_F(FeaturesLogic, IncomingOrInternalAccessUnchecksAndDisablesAutomaticTrunk)
{
    Tln(kS0Tln).fAutoExt = 1;
    IntTlnFeaturesLogic logic = Loaded(kS0Tln);
    EXPECT_TRUE(logic.State().IsEnabled(3401));
    EXPECT_EQ(logic.m_fAutoExt, 1);

    for (int access : {3, 4}) {
        // Checked anew for each value, because the round before has cleared it.
        logic.m_fAutoExt = 1;
        logic.m_iLineAccess = access;
        logic.LineAccessClicked();
        EXPECT_FALSE(logic.State().IsEnabled(3401)) << access;
        EXPECT_EQ(logic.m_fAutoExt, 0) << access;
    }
    logic.m_iLineAccess = 0;
    logic.LineAccessClicked();
    EXPECT_TRUE(logic.State().IsEnabled(3401));
    EXPECT_EQ(logic.m_fAutoExt, 0); // enabled again, but not checked again

    // The record holds a pair the page does not allow. Load already clears the check box, so Save
    // writes 0 without any click on the radios.
    Tln(kS0Tln).eLineAccess = 3;
    Tln(kS0Tln).fAutoExt = 1;
    IntTlnFeaturesLogic incoming = Loaded(kS0Tln);
    EXPECT_EQ(incoming.m_fAutoExt, 0);
    ASSERT_EQ(incoming.Save(), std::nullopt);
    EXPECT_EQ(Tln(kS0Tln).fAutoExt, 0);

    // Access 0 alone is not enough: the door intercom's port keeps the control disabled after the
    // handler has run.
    IntTlnFeaturesLogic door = Loaded(kDoorTln);
    door.m_iLineAccess = 0;
    door.LineAccessClicked();
    EXPECT_FALSE(door.State().IsEnabled(3401));
}

// Which controls a subscriber may switch, by its port and the capability table.
TEST_F(FeaturesLogic, EnableRulesFollowThePortAndTheCapabilities)
{
    // One row of the table: the subscriber to load, an optional change to the properties, and the
    // control ids that must then be enabled or disabled. An id in neither list is not checked for
    // that row.
    struct Case {
        const char *what;
        std::uint32_t tln;
        std::function<void(Properties &)> tweak;
        std::vector<int> enabled;
        std::vector<int> disabled;
    };
    // The first four rows vary the port under unchanged properties; the others switch off one
    // capability each and name mainly the controls that depend on it.
    const Case cases[] = {
        {"S0 bus", kS0Tln, {},
         {3401, 3402, 3421, 3422, 3427, 3429, 3430, 3431, 3432, 3433, 3434, 3435, 3485, 3486, 3487, 3488, 3489,
          3440, 3441, 3442, 3443, 3444, 3445, 3410, 3411, 3415, 3423, 3424, 3425, 3428},
         {3426}},
        {"telephone", kPhoneTln, {}, {3426, 3401, 3402}, {3430, 3435}},
        {"door intercom", kDoorTln, {}, {3433, 3410, 3411, 3412, 3413, 3414, 3415, 3423, 3485, 3489},
         {3401, 3402, 3421, 3422, 3426, 3427, 3429, 3430, 3431, 3432, 3434, 3440, 3441, 3442, 3443, 3444, 3445}},
        {"voice mail", kVoiceMailTln, {}, {3401, 3429, 3432, 3433, 3440, 3443},
         {3402, 3421, 3422, 3427, 3431, 3434, 3426}},
        {"no trunk code", kPhoneTln, [](Properties &p) { p.m_fTlnSendDialPre = 0; }, {},
         {3402}},
        {"no intercom", kS0Tln, [](Properties &p) { p.m_fTlnIntercom = 0; }, {}, {3430}},
        {"no announcement", kS0Tln, [](Properties &p) { p.m_fTlnAnnounce = 0; }, {},
         {3431}},
        {"no subscriber type", kS0Tln, [](Properties &p) { p.m_fTlnType = 0; }, {}, {3432}},
        {"no GSM box", kS0Tln, [](Properties &p) { p.m_fTlnGsmBox = 0; }, {}, {3432}},
        {"no LCR", kS0Tln, [](Properties &p) { p.m_fTlnLcr = 0; }, {}, {3433}},
        {"no internal code", kS0Tln, [](Properties &p) { p.m_fTlnExtSig = 0; }, {}, {3434}},
        {"no MSN display", kS0Tln, [](Properties &p) { p.m_fTlnMsnShow = 0; }, {}, {3435}},
        {"no charge account", kS0Tln, [](Properties &p) { p.m_fTlnPayLimit = 0; }, {3486},
         {3485, 3487, 3488, 3489}},
        {"no forwarding choice", kS0Tln, [](Properties &p) { p.m_fTlnAws = 0; }, {3443},
         {3440, 3441, 3442}},
        {"no holding choice", kS0Tln, [](Properties &p) { p.m_fTlnHold = 0; }, {3440},
         {3443, 3444, 3445}},
    };
    for (const Case &c : cases) {
        const Properties saved = context.props;
        // An empty std::function throws when called, so rows without a change are skipped here.
        if (c.tweak)
            c.tweak(context.props);
        IntTlnFeaturesLogic logic = Loaded(c.tln);
        for (int id : c.enabled)
            EXPECT_TRUE(logic.State().IsEnabled(id)) << c.what << ": " << id;
        for (int id : c.disabled)
            EXPECT_FALSE(logic.State().IsEnabled(id)) << c.what << ": " << id;
        // Undoes the row's change, so that each row differs from the fixture's properties by its
        // own tweak alone.
        context.props = saved;
    }

    // The loaded subscriber and its port stay the same; only another port changes its kind. 3422
    // thus depends on whether the configuration has a door intercom at all, while 3421 does not.
    // This comes last because the fixture's port is not put back.
    AbPort(kDoorTln).ePortAbType = 1; // no door intercom left
    IntTlnFeaturesLogic logic = Loaded(kS0Tln);
    EXPECT_FALSE(logic.State().IsEnabled(3422));
    EXPECT_TRUE(logic.State().IsEnabled(3421));
}

} // namespace
} // namespace subscriber
