// The global record's pages: load, change, save, the capability rules and validation.

#include <gtest/gtest.h>

#include "config/editors/global_page.h"
#include "config/editors/global_pay_page.h"
#include "config/editors/global_rma_page.h"
#include "config/editors/lcr_global_page.h"
#include "data/cdata_types.h"
#include "data/properties.h"
#include "data/records/global.h"
#include "data/records/lcr.h"
#include "data/tests/trace_capture.h"
#include "passes_recorder.h"

using editors::GlobalPageLogic;
using editors::GlobalPayPageLogic;
using editors::GlobalRmaPageLogic;
using editors::PageState;

namespace {

// 7 March 2024 09:05 local time, as the PC clock gives it.
std::int64_t MarchSeventh()
{
    std::tm tm{};
    // The fields of std::tm have their own origins: years count from 1900, so 124 is 2024, and
    // months count from 0, so 2 is March.
    tm.tm_year = 124;
    tm.tm_mon = 2;
    tm.tm_mday = 7;
    tm.tm_hour = 9;
    tm.tm_min = 5;
    // A negative value lets mktime find out whether daylight saving time applies, so the result is
    // 09:05 in whatever zone the test runs.
    tm.tm_isdst = -1;
    // mktime gives seconds and the pages take milliseconds. The cast comes first so that the
    // product is formed in 64 bits.
    return static_cast<std::int64_t>(std::mktime(&tm)) * 1000;
}

// One capability switched off and what it does to one control.
struct RuleCase {
    // A pointer to member lets the table name the capability, and the loop then clears that field
    // in a Properties object of its own.
    int Properties::*capability;
    int control;
    bool visible;
    bool enabled;
};

// Runs the rows through load, which must build a page with the given properties and return its
// state. Some rows name a control that has to stay visible and enabled, which proves that the
// capability does not reach further than it should.
template <class Load>
void ExpectRules(const std::vector<RuleCase> &cases, Load load)
{
    for (const auto &c : cases) {
        // Fresh default properties for each row keep the cases apart, so just the one named
        // capability is off.
        Properties props;
        props.*(c.capability) = 0;
        const PageState state = load(props);
        EXPECT_EQ(state.IsVisible(c.control), c.visible) << "control " << c.control;
        EXPECT_EQ(state.IsEnabled(c.control), c.enabled) << "control " << c.control;
    }
}

class GlobalPagesTest : public ::testing::Test {
protected:
    // The page logic works on this record by reference, so after a save the tests read the result
    // here.
    CData_Global global;
    PassesRecorder passes;
};

} // namespace

TEST_F(GlobalPagesTest, SystemPageLoadsComposesAndSavesWithThePasses)
{
    global.sVers1 = "V4.20";
    global.sCountry = "DE";
    global.sVers2 = "12.03.01";
    global.sDialPre = "0";
    // This date is there to be ignored: the page shows the clock's 07.03.24 and not the stored
    // 01.01.20.
    global.sDate = "01.01.20";
    GlobalPageLogic page(global, passes);
    page.Load(Properties{}, MarchSeventh());
    // The version text is the first version field, two spaces and the country.
    EXPECT_EQ(page.m_sVersion1, "V4.20  DE");
    EXPECT_EQ(page.m_iDialPre, 1);
    EXPECT_EQ(page.m_sDate, "07.03.24");
    EXPECT_EQ(page.m_sTime, "09:05");
    // The return value tells whether the shown text changed. 400 ms later it is still 09:05, but
    // 60,000 ms later it is 09:06, and that later time is what the save below writes.
    EXPECT_FALSE(page.UpdateDateTime(MarchSeventh() + 400));
    EXPECT_TRUE(page.UpdateDateTime(MarchSeventh() + 60'000));

    page.m_sPinExt = "1234";
    // Zero is not accepted for this timer: the save raises it to 1, while the 30 of the other
    // timer passes unchanged.
    page.m_sTimerAws = "0";
    page.m_sTimerCall = "30";
    page.m_iDialPre = 0;
    page.m_iMohSel = 3;
    page.m_sMsnLocal = "0301";
    // Save() returns an error when it refuses and nothing when it succeeds, so a false result is
    // the good case.
    ASSERT_FALSE(page.Save());
    EXPECT_EQ(global.sPinExt, "001234");
    EXPECT_EQ(global.iTimerAws, 1);
    EXPECT_EQ(global.iTimerCall, 30);
    EXPECT_EQ(global.sDialPre, "");
    EXPECT_EQ(global.eMohSel, 3);
    EXPECT_EQ(global.sMsnLocal, "0301");
    EXPECT_EQ(global.sTime, "09:06");
    EXPECT_EQ(global.sVers1, "V4.20"); // display only
    // The whole list is compared, so an additional pass or a different order fails as well.
    EXPECT_EQ(passes.calls, (std::vector<std::string>{"Update_MsnInt()", "Update_MsnIntDef()"}));
}

TEST_F(GlobalPagesTest, SystemPageRulesFollowTheCapabilities)
{
    // The page is built anew for each call but shares the fixture's recorder, so a change to
    // passes.mohActive takes effect at the next load.
    auto load = [&](const Properties &props) {
        GlobalPageLogic page(global, passes);
        page.Load(props, MarchSeventh());
        return page.State();
    };
    // The last two values of a row are visible and enabled. Without m_fPinExt the edit 3032 is
    // hidden while 3034 is shown, because the two sets of controls take each other's place.
    ExpectRules({{&Properties::m_fFollowMe, 3135, true, false},
                 {&Properties::m_fDialPre, 3002, false, true},
                 {&Properties::m_fMsnLocal, 3041, false, true},
                 {&Properties::m_fPinExt, 3032, false, true},
                 {&Properties::m_fPinExt, 3034, true, true},
                 {&Properties::m_fPinOwnBlock, 3032, true, false},
                 {&Properties::m_fPabxVersion, 3011, false, false},
                 {&Properties::m_fTimerAws, 3023, true, false},
                 {&Properties::m_fTimerAws, 3024, true, true},
                 {&Properties::m_fTimerCall, 3024, true, false},
                 {&Properties::m_fTimerCall, 3020, true, true}},
                load);
    const PageState full = load(Properties{});
    EXPECT_FALSE(full.IsVisible(3019));
    EXPECT_FALSE(full.IsVisible(3033)); // the PIN-clear boxes give way to the external PIN
    EXPECT_TRUE(full.IsEnabled(3016));
    // This rule comes from the configuration and not from a capability: while music on hold is
    // active, 3016 is greyed even with the full set of properties.
    passes.mohActive = true;
    EXPECT_FALSE(load(Properties{}).IsEnabled(3016));
}

TEST_F(GlobalPagesTest, SystemPageRefusesBrokenEntriesAndKeepsTheRecord)
{
    // Each text breaks one rule and keeps the other. "123" has digits only but is too long for two
    // places, while "1x" fits the length and fails as a number.
    const struct {
        std::string GlobalPageLogic::*field;
        std::string text;
        int control;
        std::string message;
    } cases[] = {
        {&GlobalPageLogic::m_sTimerAws, "123", 3023, "Geben Sie nicht mehr als 2 Zeichen ein."},
        {&GlobalPageLogic::m_sTimerCall, "1x", 3024, "Geben Sie eine ganze Zahl ein."},
        {&GlobalPageLogic::m_sPinExt, "1234567", 3032, "Geben Sie nicht mehr als 6 Zeichen ein."},
        {&GlobalPageLogic::m_sPinExt, "12a4", 3032, "Geben Sie nur Ziffern ein."},
        {&GlobalPageLogic::m_sMsnLocal, "12345678901", 3041, "Geben Sie nicht mehr als 10 Zeichen ein."},
    };
    for (const auto &c : cases) {
        // The copy is compared after the refused save to show that Save() checks all its fields
        // before it writes the first one.
        CData_Global before = global;
        GlobalPageLogic page(global, passes);
        page.Load(Properties{}, MarchSeventh());
        page.*(c.field) = c.text;
        auto error = page.Save();
        ASSERT_TRUE(error) << c.text;
        EXPECT_EQ(error->controlId, c.control);
        EXPECT_EQ(error->message, c.message);
        EXPECT_TRUE(global == before);
    }
    // The passes would change other records, so a refused save must not have started one.
    EXPECT_TRUE(passes.calls.empty());
}

TEST_F(GlobalPagesTest, ChargePageMapsListsAndRadiosBothWays)
{
    global.iPayRecordMsnHideOut = 255;
    // The list ends at item 10, so 12 is shown there just like 255. Saving this untouched field
    // therefore stores 255 and not the old 12.
    global.iPayRecordMsnHideIn = 12;
    // The record counts this choice from 1 and the radio buttons from 0: 2 is loaded as 1, and
    // button 0 is saved as 1. The factor's exponent, in contrast, is the list index itself.
    global.ePayFreq = 2;
    global.ePayFactExp = 5;
    GlobalPayPageLogic page(global);
    page.Load(Properties{});
    EXPECT_EQ(page.m_iMsnHideOut, 10);
    EXPECT_EQ(page.m_iMsnHideIn, 10);
    EXPECT_EQ(page.m_iPayFreq, 1);
    EXPECT_EQ(page.m_iPayFactExp, 5);

    page.m_iMsnHideOut = 3;
    page.m_iPayFreq = 0;
    // A factor of zero is raised to 1 on saving.
    page.m_sPayFactMant = "0";
    page.m_sPayStr = "EUR";
    page.m_iPayRecordOut = 3;
    ASSERT_FALSE(page.Save());
    EXPECT_EQ(global.iPayRecordMsnHideOut, 3);
    EXPECT_EQ(global.iPayRecordMsnHideIn, 255);
    EXPECT_EQ(global.ePayFreq, 1);
    EXPECT_EQ(global.iPayFactMant, 1);
    EXPECT_EQ(global.sPayStr, "EUR");
    EXPECT_EQ(global.ePayRecordOut, 3);

    // Seven digits are one more than the field 3086 takes, so the same page that has just saved
    // now refuses.
    page.m_sPayFactMant = "1234567";
    auto error = page.Save();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->controlId, 3086);
}

TEST_F(GlobalPagesTest, ChargePageRulesFollowTheCapabilities)
{
    // The first two capabilities hide their controls when they are off, and the others leave them
    // visible but greyed.
    ExpectRules({{&Properties::m_fIntS0Pay, 3052, false, true},
                 {&Properties::m_fPayFreq, 3061, false, true},
                 {&Properties::m_fPayRecordType, 3071, true, false},
                 {&Properties::m_fPayRecordOut, 3093, true, false},
                 {&Properties::m_fPayRecordMsnHide, 3084, true, false},
                 {&Properties::m_fPayFact, 3086, true, false},
                 {&Properties::m_fPayStr, 3088, true, false}},
                [&](const Properties &props) {
                    GlobalPayPageLogic page(global);
                    page.Load(props);
                    return page.State();
                });
}

TEST_F(GlobalPagesTest, RemotePageClampsTheTimeAndRenamesTheServiceNumber)
{
    // This is the number the record holds at loading. The page has to remember it, because the
    // save reports the change as a pair of old and new number.
    global.sSvcMsnInt = "59";
    global.eRmaType = 7;
    GlobalRmaPageLogic page(global, passes);
    page.Load(Properties{});
    EXPECT_EQ(page.ServiceNumbers(), passes.freeNumbers);
    EXPECT_EQ(page.m_iRmaType, 7);
    ASSERT_EQ(GlobalRmaPageLogic::RmaTypeItems().size(), 8u);

    // The capture has to exist before Save(), which must leave at least one trace line for these
    // entries.
    TraceCapture trace;
    // An hour past the range is no error here: 25 is saved as 23, while the minute 7 is in range
    // and stays.
    page.m_sHour = "25";
    page.m_sMinute = "7";
    page.m_sSvcMsnInt = "21";
    ASSERT_FALSE(page.Save());
    EXPECT_EQ(global.iRmaTimerHour, 23);
    EXPECT_EQ(global.iRmaTimerMinute, 7);
    EXPECT_EQ(global.eRmaType, 7);
    EXPECT_FALSE(trace.lines().empty());
    // Only the last pass is compared, so passes recorded earlier, for instance while loading, do
    // not matter.
    EXPECT_EQ(passes.calls.back(), "Update_MsnInt(59,21)");

    // A blank inside the number is refused. Index 1 is the second of the three remote numbers,
    // whose edit is 3124.
    page.m_sMsnExt[1] = "0301 5";
    auto error = page.Save();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->controlId, 3124);
}

TEST_F(GlobalPagesTest, EveryRemoteServiceItemSurvivesTheDocument)
{
    // The document stores the choice as a keyword, so each item must come back from its keyword
    // unchanged. Two items with the same keyword would fail here.
    for (int item = 0; item < static_cast<int>(GlobalRmaPageLogic::RmaTypeItems().size()); ++item) {
        std::string keyword;
        // -1 is no item, so a keyword that is not recognised cannot pass by chance.
        int read = -1;
        CData_Types::RmaTypeToStr(&item, &keyword);
        CData_Types::StrToRmaType(&read, keyword);
        EXPECT_EQ(read, item) << keyword;
    }
}

TEST_F(GlobalPagesTest, AlwaysActiveNeedsTheCapabilityAndANumber)
{
    global.sRmaMsnExt = "0301234";
    global.fRmaAllways = 1;
    GlobalRmaPageLogic page(global, passes);
    page.Load(Properties{});
    EXPECT_TRUE(page.State().IsEnabled(3127));
    EXPECT_EQ(page.m_fAllways, 1);
    page.m_sMsnExt[0].clear();
    // Changing the number alone does nothing to the flag. This call applies the rule, and it
    // clears the flag as well as greying the box, so an invisible "on" cannot be saved.
    page.UpdateAllways();
    EXPECT_FALSE(page.State().IsEnabled(3127));
    EXPECT_EQ(page.m_fAllways, 0);
    // Any one of the three numbers is enough; the first may stay empty.
    page.m_sMsnExt[2] = "1";
    page.UpdateAllways();
    EXPECT_TRUE(page.State().IsEnabled(3127));

    // The page above was never saved, so the record still has its number and its flag. Thus 3127
    // is greyed by the missing capability and not by a missing number.
    ExpectRules({{&Properties::m_fRmaAllways, 3127, true, false},
                 {&Properties::m_fSvcMsnInt, 3131, true, false},
                 {&Properties::m_fRemoteAccess, 3104, true, false},
                 {&Properties::m_fRemoteAccess, 3124, true, false},
                 {&Properties::m_fRmaMsnExt23, 3124, true, false},
                 {&Properties::m_fRmaMsnExt23, 3122, true, true}},
                [&](const Properties &props) {
                    GlobalRmaPageLogic rules(global, passes);
                    rules.Load(props);
                    return rules.State();
                });
}

TEST_F(GlobalPagesTest, LcrPageMovesTheCallByCallSwitch)
{
    CData_LcrGlobal lcr;
    editors::LcrGlobalPageLogic page(lcr);
    // This page takes neither properties nor passes, since it has no capability rules and moves a
    // single switch.
    page.Load();
    EXPECT_EQ(page.m_fCallByCall, 0);
    page.m_fCallByCall = 1;
    page.Save();
    EXPECT_EQ(lcr.fLcrCallByCall, 1);
}
