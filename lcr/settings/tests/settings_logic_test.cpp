// The LCR settings page's rules: depths, date and time, the reported texts and enabling.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "lcr/core/tarifload_doc.h"
#include "lcr/settings/settings_logic.h"
#include "lcr_fixtures.h"

namespace lcr {
namespace {

// The page keeps a reference to the document, so doc is declared first: members are built in that
// order and destroyed in reverse.
class SettingsLogicTest : public test::LcrDocTest {
protected:
    SettingsLogicTest() : doc(Environment()), page(doc) { page.Load(); }
    CTarifloadDoc doc;
    SettingsPageLogic page;
};

TEST_F(SettingsLogicTest, DepthsHoldTheirRangesAndEachOther) {
    // Each row sets both depths, enters one of them and gives the expected pair and quotient. In
    // the last, 9 is cut to 4 and the quotient is (5 + 4 - 1) / 4 = 2.
    struct Row {
        int total, carrier;    // before
        bool enterCarrier;     // which field is entered
        int entered;
        int wantTotal, wantCarrier;
        const char *quotient;
    } rows[] = {
        {2, 1, true, 4, 4, 4, "1"},   {2, 4, false, 3, 4, 4, "1"}, {2, 1, false, 15, 10, 1, "10"},
        {10, 3, false, 10, 10, 3, "4"}, {5, 2, true, 0, 5, 1, "5"},  {5, 2, true, 9, 5, 4, "2"},
    };
    for (const Row &row : rows) {
        doc.m_nTotalFallbackDepth = row.total;
        doc.m_nCarrierFallbackDepth = row.carrier;
        // The handlers compare with the page's fields, not with the document, so the row's values
        // have to be loaded first.
        page.Load();
        // Cleared after loading, so that the check at the end of the row proves the entry itself
        // set the flag.
        doc.SetModifiedFlag(false);
        if (row.enterCarrier)
            page.CarrierDepthEntered(row.entered);
        else
            page.TotalDepthEntered(row.entered);
        EXPECT_EQ(page.totalDepth, row.wantTotal) << row.entered;
        EXPECT_EQ(page.carrierDepth, row.wantCarrier) << row.entered;
        EXPECT_EQ(doc.m_nTotalFallbackDepth, row.wantTotal);
        EXPECT_EQ(doc.m_nCarrierFallbackDepth, row.wantCarrier);
        EXPECT_EQ(page.QuotientText(), row.quotient);
        EXPECT_TRUE(doc.IsModified());
    }
    page.TotalDepth2Entered(11);
    EXPECT_EQ(doc.m_nTotalFallbackDepth, 10);
    // Load takes the 0 over unclamped, which is how QuotientText comes to meet a divisor of zero.
    doc.m_nCarrierFallbackDepth = 0; // a damaged document
    page.Load();
    EXPECT_EQ(page.QuotientText(), "");
}

TEST_F(SettingsLogicTest, DateAndTimeRollOverAndStoreAllFive) {
    // The initializer runs day, month, year, minute, hour: this is 30 April 2001, 14:30.
    doc.m_dtSchedule = {30, 4, 2001, 30, 14};
    page.Load();
    // Only the day is entered; 31 April rolls into the next month while the time stays as it was.
    page.DayLeft(31);
    EXPECT_EQ(doc.m_dtSchedule, (LcrDateTime{1, 5, 2001, 30, 14}));
    // 75 minutes are one hour and 15 minutes, so 14 becomes 15.
    page.TimeLeft(14, 75);
    EXPECT_EQ(doc.m_dtSchedule, (LcrDateTime{1, 5, 2001, 15, 15}));
    page.YearLeft(1990);
    EXPECT_EQ(doc.m_dtSchedule.year, 1998);
    // A month is clamped before the calendar sees it: 13 gives December and not January of the
    // next year.
    page.MonthLeft(13);
    EXPECT_EQ(doc.m_dtSchedule.month, 12);
    EXPECT_EQ(page.schedule, doc.m_dtSchedule);
}

TEST_F(SettingsLogicTest, SpringGapOfTheLocalZoneShiftsNoHour) {
    const char *before = std::getenv("TZ");
    // Copied before setenv, which may invalidate the pointer getenv returned.
    const std::string saved = before ? before : "";
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    // In Berlin the clock jumps from 2:00 to 3:00 on this day, so 2:30 does not exist in local
    // time and has to come through unchanged.
    EXPECT_EQ(NormalizeDateTime(2026, 3, 29, 2, 30), (LcrDateTime{29, 3, 2026, 30, 2}));
    // Here the clock goes back and 2:30 occurs twice, which must not shift the hour either.
    EXPECT_EQ(NormalizeDateTime(2026, 10, 25, 2, 30), (LcrDateTime{25, 10, 2026, 30, 2}));
    if (before)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    // The zone belongs to the whole process, so it is put back and reread for the tests that
    // follow.
    tzset();
}

TEST_F(SettingsLogicTest, ReportedDateIsShownUnlessItsDayIsZero) {
    doc.m_dtReported = {5, 3, 2001, 7, 9};
    // Each number is padded to two places after a leading space, hence the two spaces before the
    // 5.
    EXPECT_EQ(page.ReportedDateText(), "  5 .  3 . 2001");
    EXPECT_EQ(page.ReportedTimeText(), "  9 :  7");
    doc.m_dtReported.day = 0;
    EXPECT_EQ(page.ReportedDateText(), "");
    EXPECT_EQ(page.ReportedTimeText(), "");
}

TEST_F(SettingsLogicTest, FallbackModeTwoAloneEnablesTheSecondDepth) {
    // Mode 2 comes first and last, so both leaving it and returning to it are checked.
    for (int mode : {2, 0, 1, 2}) {
        page.FallbackModeClicked(mode);
        EXPECT_EQ(page.Enabled(IDC_TOTAL_DEPTH2), mode == 2) << mode;
        EXPECT_EQ(page.Enabled(IDC_TOTAL_SPIN2), mode == 2) << mode;
        EXPECT_TRUE(page.Enabled(IDC_CARRIER_PREFIX)) << mode; // governed by nothing else
        EXPECT_EQ(doc.m_nFallbackMode, mode);
    }
}

TEST_F(SettingsLogicTest, LcrOffDisablesAllButTheSwitchAndModeTwoTheModeDependentOnes) {
    page.LcrOffClicked(true);
    EXPECT_FALSE(doc.m_bLcrEnabled);
    for (int id : {IDC_SERVER_NUMBER, IDC_TOTAL_DEPTH, IDC_CARRIER_SPIN, IDC_LCR_MODE_2, IDC_FALLBACK_MODE1, IDC_DAY,
                   IDC_SEPARATOR2, IDC_CARRIER_PREFIX, IDC_LCR_MODE0})
        EXPECT_FALSE(page.Enabled(id)) << id;
    // The two switches are in none of the lists, so LCR can be turned on again.
    EXPECT_TRUE(page.Enabled(IDC_LCR_ON));
    EXPECT_TRUE(page.Enabled(IDC_LCR_OFF));
    // Set while LCR is off: turning LCR on must then leave the mode-dependent controls disabled.
    page.LcrMode2Clicked(true);
    page.LcrOnClicked(true);
    EXPECT_TRUE(doc.m_bLcrEnabled);
    EXPECT_TRUE(page.Enabled(IDC_SERVER_NUMBER));
    EXPECT_TRUE(page.Enabled(IDC_LCR_MODE_2));
    EXPECT_FALSE(page.Enabled(IDC_DAY));
    EXPECT_FALSE(page.Enabled(IDC_LCR_MODE1));
    page.LcrMode2Clicked(false);
    EXPECT_TRUE(page.Enabled(IDC_DAY));
    EXPECT_TRUE(page.Enabled(IDC_CARRIER_PREFIX));
}

TEST_F(SettingsLogicTest, TextsAreCutAndTheServerNumberIsKeptInTheProfile) {
    page.ServerNumberLeft(std::string(45, '1'));
    EXPECT_EQ(doc.m_strServerNumber, std::string(40, '1'));
    // ServerNumberLeft writes under the environment's application name, so the name given here has
    // to be the same.
    EXPECT_EQ(platform::AppProfile::inRegistry("Dravo", "Tarifload").getString("Preferences", "LCR Server Number"),
              std::string(40, '1'));
    page.CarrierPrefixLeft("123");
    EXPECT_EQ(doc.m_strCarrierPrefix, "12");
    page.LcrModeClicked(1);
    EXPECT_EQ(doc.m_nLcrMode, 1);
}

} // namespace
} // namespace lcr
