/*
 * Drives the filter dialog's logic without any widgets. Open turns the stored filter in the
 * context into text and check fields, a test edits those fields, and Ok either returns a refusal
 * with a text id and a control or writes the fields back to the filter. The context is shared by
 * the logic objects of one test, so what one Ok stores is what the next Opened call starts from.
 * The column word decides which list the dialog offers and whether a duration limit is possible.
 */
#include <gtest/gtest.h>

#include "charges/filter/filter_dialog_logic.h"
#include "charges/records/charge_context.h"
#include "charges/records/charge_strings.h"

namespace charges {
namespace {

// The two words differ in which list they select: 0x4000 is set only in the first, 0x38000 only in
// the second. A word with neither, such as 0x341E00, gives ListKind::None.
constexpr std::uint32_t kMsnColumns = 0x145E00;
constexpr std::uint32_t kClientColumns = 0x179E00;

class FilterDialogLogicTest : public ::testing::Test {
protected:
    ChargeContext context;
    FilterDialogLogic Opened(std::uint32_t columns = kMsnColumns) {
        FilterDialogLogic logic(context, columns);
        logic.Open();
        return logic;
    }
};

TEST_F(FilterDialogLogicTest, OpensWithTheStoredFilter) {
    FilterSettings &f = context.filter;
    f.flags = kFilterOn | kFilterDateMin | kFilterTimeMax | kFilterMsns | kFilterUnitsMax | kFilterDirection;
    // Date bounds count minutes and carry the time of day: 5484960 is the start of 01.02.99, and
    // 90 more gives 01:30.
    f.dateMin = 5484960 + 90;
    // Time bounds are minutes after midnight, so 1050 is 17:30. The end time comes from here while
    // the end date stays empty, as kFilterDateMax is not among the flags.
    f.timeMax = 1050;
    f.msnList = "3,5-7";
    f.clientList = "12";
    f.unitsMax = 40;
    // This bound has no flag set, so the flagged unitsMax of 40 is shown first; the 7 appears only
    // once the flags are cleared below.
    f.lengthMin = 7;
    f.directionGoing = 1;
    f.areaCodeList = 1;
    FilterDialogLogic logic = Opened();
    EXPECT_TRUE(logic.fields.rangeCheck);
    EXPECT_EQ(logic.fields.startDate, "01.02.99");
    EXPECT_EQ(logic.fields.startTime, "01:30");
    EXPECT_EQ(logic.fields.endDate, "");
    EXPECT_EQ(logic.fields.endTime, "17:30");
    EXPECT_TRUE(logic.fields.msnCheck);
    EXPECT_EQ(logic.fields.msnList, "3,5-7");
    EXPECT_TRUE(logic.fields.limitCheck);
    EXPECT_EQ(logic.fields.limit, "40");
    EXPECT_TRUE(logic.fields.limitUnits);
    EXPECT_TRUE(logic.fields.limitMaximum);
    EXPECT_TRUE(logic.fields.directionCheck);
    EXPECT_TRUE(logic.fields.outgoing);
    EXPECT_FALSE(logic.fields.incoming);
    EXPECT_TRUE(logic.fields.hideAreaCodes);
    EXPECT_FALSE(logic.fields.addAreaCodes);

    // The same list field now shows clientList, and its check stays off although kFilterMsns is
    // set, because that flag belongs to the MSN list.
    FilterDialogLogic clients = Opened(kClientColumns);
    EXPECT_EQ(clients.Lists(), FilterDialogLogic::ListKind::Clients);
    EXPECT_EQ(clients.fields.msnList, "12");
    EXPECT_FALSE(clients.fields.msnCheck);
    EXPECT_EQ(Opened(0x341E00).Lists(), FilterDialogLogic::ListKind::None);

    // Without the limit check the first known limit is shown; no duration column, units.
    f.flags = 0;
    FilterDialogLogic plain = Opened(0x101000);
    EXPECT_EQ(plain.fields.limit, "7");
    EXPECT_TRUE(plain.fields.limitUnits);
    EXPECT_FALSE(plain.fields.limitMaximum);
    EXPECT_FALSE(plain.DurationLimitAllowed());
}

TEST_F(FilterDialogLogicTest, OkChecksInOrderAndNamesTheField) {
    // Each row spoils one entry and names the message and the control expected for it. The first
    // four rows do not set rangeCheck, so malformed dates and times are refused without it. In the
    // fifth row each entry is well formed, but a start time without a start date does not fit with
    // an end date.
    struct {
        void (*set)(FilterDialogFields &);
        std::uint32_t columns;
        unsigned text;
        int control;
    } cases[] = {
        {[](FilterDialogFields &f) { f.startDate = "29.2.01"; }, kMsnColumns, kTextBadDate, kCtlStartDate},
        {[](FilterDialogFields &f) { f.startTime = "24:00"; }, kMsnColumns, kTextBadTime, kCtlStartTime},
        {[](FilterDialogFields &f) { f.endDate = "1.13.99"; }, kMsnColumns, kTextBadDate, kCtlEndDate},
        {[](FilterDialogFields &f) { f.endTime = "7"; }, kMsnColumns, kTextBadTime, kCtlEndTime},
        {[](FilterDialogFields &f) { f.rangeCheck = true, f.startTime = "8:00", f.endDate = "31.12.99"; },
         kMsnColumns, kTextBadDateRange, kCtlStartDate},
        {[](FilterDialogFields &f) { f.subscriberCheck = true, f.subscribers = "5-1"; }, kMsnColumns,
         kTextBadSubscriberSet, kCtlSubscribers},
        {[](FilterDialogFields &f) { f.msnCheck = true, f.msnList = "100"; }, kMsnColumns, kTextBadMsnSet,
         kCtlMsnList},
        {[](FilterDialogFields &f) { f.msnCheck = true, f.msnList = "1234567"; }, kClientColumns, kTextBadClientList,
         kCtlMsnList},
        {[](FilterDialogFields &f) { f.numberCheck = true, f.numbers = "0180,,0190"; }, kMsnColumns,
         kTextBadNumberList, kCtlNumbers},
        {[](FilterDialogFields &f) { f.numberCheck = true, f.numbers = "-"; }, kMsnColumns, kTextBadNumberList,
         kCtlNumbers},
        // the first failing check wins
        {[](FilterDialogFields &f) { f.numberCheck = true, f.numbers = "", f.startDate = "x"; }, kMsnColumns,
         kTextBadDate, kCtlStartDate},
    };
    for (const auto &c : cases) {
        context.filter = FilterSettings{};
        // This marker would be overwritten if Ok stored anything before its checks had finished.
        context.filter.tlnList = "kept";
        FilterDialogLogic logic = Opened(c.columns);
        c.set(logic.fields);
        auto refusal = logic.Ok();
        ASSERT_TRUE(refusal) << c.text;
        EXPECT_EQ(refusal->textId, c.text);
        EXPECT_EQ(refusal->control, c.control);
        EXPECT_EQ(context.filter.tlnList, "kept") << "nothing is stored";
    }
}

TEST_F(FilterDialogLogicTest, OkStoresTheNewFilter) {
    FilterDialogLogic logic = Opened();
    logic.fields.rangeCheck = true;
    logic.fields.startDate = "1.2.99";
    // With a start date but no end date, the end time counts on the start day: 5484960 + 12 * 60 =
    // 5485680. That makes it a date bound, so timeMin stays -1.
    logic.fields.endTime = "12:00";
    logic.fields.subscriberCheck = true;
    logic.fields.subscribers = "1-5, 12";
    // The list is stored although msnCheck is off; only the flag is left out, so the text is not
    // lost when the dialog opens again.
    logic.fields.msnList = "3";
    logic.fields.limitCheck = true;
    logic.fields.limit = "60";
    logic.fields.limitMaximum = true;
    logic.fields.directionCheck = true;
    logic.fields.incoming = true;
    logic.fields.areaCodeFilter = true;
    logic.fields.addAreaCodes = true;
    // An empty result means that the filter was accepted and stored.
    ASSERT_FALSE(logic.Ok());
    const FilterSettings &f = context.filter;
    EXPECT_EQ(f.flags, kFilterOn | 0x30 | kFilterSubscribers | kFilterLengthMax | kFilterDirection | kFilterAreaCodes);
    EXPECT_EQ(f.dateMin, 5484960);
    EXPECT_EQ(f.dateMax, 5485680);
    EXPECT_EQ(f.timeMin, -1);
    EXPECT_EQ(f.lengthMax, 60);
    EXPECT_EQ(f.lengthMin, -1);
    EXPECT_EQ(f.unitsMin, -1);
    EXPECT_EQ(f.tlnList, "1-5, 12");
    EXPECT_EQ(f.msnList, "3");
    EXPECT_EQ(f.directionComming, 1);
    EXPECT_EQ(f.directionGoing, 0);
    EXPECT_EQ(f.showAreaCode, 1);
    // Ok also rewrites the accepted text in the fields to its normal form.
    EXPECT_EQ(logic.fields.startDate, "01.02.99");

    // Only the carrier filter: on, though no record test is active.
    FilterDialogLogic carriers = Opened();
    // Opened has just loaded the filter stored above, so the fields are reset to leave the carrier
    // check as the one setting.
    carriers.fields = FilterDialogFields{};
    carriers.fields.carrierFilter = true;
    ASSERT_FALSE(carriers.Ok());
    EXPECT_EQ(context.filter.flags, kFilterOn | kFilterCarriers);
    // With default fields the limit goes to the minimum length as 0, not as the -1 of an unused
    // bound; without its flag it has no effect on the flags word.
    EXPECT_EQ(context.filter.lengthMin, 0);

    // A range the check would refuse is stored without flags when the check is off.
    FilterDialogLogic off = Opened();
    off.fields = FilterDialogFields{};
    off.fields.startTime = "8:00";
    off.fields.endDate = "31.12.99";
    ASSERT_FALSE(off.Ok());
    EXPECT_EQ(context.filter.flags, 0u);
    // An end date without a time reaches to the last minute of that day, hence one less than a
    // multiple of 1440.
    EXPECT_EQ(context.filter.dateMax, 5990399);
}

} // namespace
} // namespace charges
