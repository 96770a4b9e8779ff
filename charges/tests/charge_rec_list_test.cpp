/*
 * Pins down how a charge record list behaves, from loading tab-separated text through sorting,
 * filtering and summarizing to writing it out. Every test starts with an empty list and a fresh
 * context. The context is not passed to the list's calls; a scope object makes it current, so a
 * test changes names, filter, groups or unit there and then calls the list. A loaded list owns its
 * records, while a filtered one points into its source, which therefore has to outlive it. Records
 * carry an index by which the tests recognise them after reordering.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "charges/records/charge_context.h"
#include "charges/records/charge_rec_list.h"

namespace charges {
namespace {

class ChargeRecListTest : public ::testing::Test {
protected:
    // The order of these members matters: scope refers to context, and list is destroyed first,
    // while the context and its callbacks still exist.
    ChargeContext context;
    ScopedChargeContext scope{context};
    CChargeRecList list;

    // Records of the 10-field form: date, time, duration, subscriber, direction, kind,
    // client, external number, units, MSN.
    void Load(const std::vector<std::string> &lines) {
        std::string text;
        for (const std::string &line : lines)
            text += line + "\r\n";
        // A failing ASSERT leaves only this helper, so the calling test would run on with a list
        // that did not load.
        ASSERT_TRUE(list.LoadText(text));
    }
    // Sort does not renumber the records, so after a sort the result tells which loaded line now
    // stands at each position.
    static std::vector<int> Indices(const CChargeRecList &l) {
        std::vector<int> out;
        for (std::size_t i = 0; i < l.Count(); ++i)
            out.push_back(l.GetAt(i)->index);
        return out;
    }
    std::vector<std::string> Column(const CChargeRecList &l, int field) {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < l.Count(); ++i)
            out.push_back(l.GetAt(i)->FormatField(field));
        return out;
    }
};

using Texts = std::vector<std::string>;
using Ints = std::vector<int>;

TEST_F(ChargeRecListTest, ALoadIsAllOrNothing) {
    // The first line is valid, but the unreadable units in the second reject the whole text, and
    // nothing of it stays in the list.
    EXPECT_FALSE(list.LoadText("12\t5\r\n12\tx\r\n13\t1\r\n"));
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_TRUE(list.LoadText(""));
    EXPECT_EQ(list.Count(), 0u);
    // CR, LF and mixtures of them end a line, blank lines are skipped without using up an index,
    // and the last line needs no line end.
    EXPECT_TRUE(list.LoadText("\r\n\r\n12\t5\n\n\r13\t1"));
    EXPECT_EQ(Indices(list), (Ints{0, 1}));
    EXPECT_TRUE(list.Owning());
    // The text holds only subscriber and units; the amount counts as present too because it is
    // worked out from the units.
    EXPECT_EQ(list.Presence(), kPresentSubscriber | kPresentUnits | kPresentAmount);
    // The length 8 is given explicitly because the string would otherwise end at the embedded zero
    // byte. With it the text reaches LoadText whole and is refused.
    EXPECT_FALSE(list.LoadText(std::string("12\t5\0x\r\n", 8)));
}

TEST_F(ChargeRecListTest, PresenceShowsGroupsOnlyWithoutExternalNumbers) {
    Load({"01.02.99\t12:00\t00:01:00\t5\tK23\t0\t\t0711\t2\t7"});
    EXPECT_EQ(list.Presence(), 0x75DE00u);
    // Setting a name in the context does not touch records already loaded, so the presence flags
    // are worked out again before the name is looked for.
    context.names[5] = "Empfang";
    list.UpdatePresence(0);
    EXPECT_TRUE(list.Presence() & kPresentName);
}

TEST_F(ChargeRecListTest, GrowthDoublesPlusAHundred) {
    // From empty, growth gives 2 * 0 + 100 = 100. A request for 100 still fits, and 101 gives 2 *
    // 100 + 100 = 300. For 1000 the rule would give only 700, so the request itself becomes the
    // capacity.
    EXPECT_TRUE(list.Reserve(1));
    EXPECT_EQ(list.Capacity(), 100u);
    EXPECT_TRUE(list.Reserve(100));
    EXPECT_EQ(list.Capacity(), 100u);
    EXPECT_TRUE(list.Reserve(101));
    EXPECT_EQ(list.Capacity(), 300u);
    EXPECT_TRUE(list.Reserve(1000));
    EXPECT_EQ(list.Capacity(), 1000u);
}

TEST_F(ChargeRecListTest, SortsAreStableAndUnknownSortsLast) {
    Load({"12\t5", "13\t-", "14\t3", "15\t3"});
    list.Sort(12, 0);
    // Units 3, 3, 5, unknown: records 2 and 3 tie and keep their loading order.
    EXPECT_EQ(Indices(list), (Ints{2, 3, 0, 1}));
    list.Sort(12, 1);
    // Descending is the exact mirror of ascending, so the unknown record comes first and the tied
    // pair is reversed as well.
    EXPECT_EQ(Indices(list), (Ints{1, 0, 3, 2}));
    list.Sort(13, 0); // the amount sorts as the units
    EXPECT_EQ(list.SortKey(), 12);
    EXPECT_EQ(Indices(list), (Ints{2, 3, 0, 1}));

    // The same key in the other direction only turns the list round.
    list.GetAt(0)->units = 99;
    // Record 2 now has 99 units, yet it stays last, which shows that no values were compared
    // again.
    list.Sort(12, 1);
    EXPECT_EQ(Indices(list), (Ints{1, 0, 3, 2}));
    // The third argument forces a real sort, and the changed value counts: unknown, 99, 5, 3. Code
    // that edits a sort field in place needs this to get a correct order.
    list.Sort(12, 1, true);
    EXPECT_EQ(Indices(list), (Ints{1, 2, 0, 3}));
}

TEST_F(ChargeRecListTest, NumbersSortBeforeTheirExtensions) {
    Load({"01.02.99\t12:00\t00:01:00\t5\tG1\t0\t123\t09113\t2",
          "01.02.99\t12:00\t00:01:00\t5\tG1\t0\t12\t0911\t2",
          "01.02.99\t12:00\t00:01:00\t5\tG1\t0\t\t\t2",
          "01.02.99\t12:00\t00:01:00\t5\tG1\t0\t2\t091123456789\t2",
          "01.02.99\t12:00\t00:01:00\t5\tG1\t0\t1\t091123456788\t2",
          "01.02.99\t12:00\t00:01:00\t5\tG1\t0\t\tX\t2"});
    list.Sort(9, 0);
    // Digits are compared from the left as text, not as numbers, so 12 and 123 come before 2.
    // Missing numbers come first here, unlike unknown units, which sort last.
    EXPECT_EQ(Column(list, 9), (Texts{"-", "-", "1", "12", "123", "2"}));
    list.Sort(10, 0);
    // The two twelve-digit numbers differ only in their last digit, so the whole length has to be
    // compared. Both precede 09113 because their fifth digit is 2 and not 3.
    EXPECT_EQ(Column(list, 10), (Texts{"-", "0911", "091123456788", "091123456789", "09113", "X"}));
    list.Sort(11, 0); // the group sorts as the external number
    EXPECT_EQ(list.SortKey(), 10);
}

TEST_F(ChargeRecListTest, NameOrderIsGermanWithoutCaseThenNumbersThenUnknown) {
    Load({"1\t1", "2\t1", "3\t1", "4\t1", "--\t1", "5\t1", "6\t1"});
    // Written straight into the record to get a high subscriber number that has no name.
    list.GetAt(6)->subscriber = 1000;
    context.names[2] = "Zentrale";
    context.names[3] = "\xC4rger"; // Ärger, Windows-1252
    context.names[4] = "anton";
    context.names[5] = "Bert";
    list.Sort(5, 0);
    // Ä sorts like A, so "anton" precedes "Ärger" (n before r), and the small a does not push it
    // behind "Bert". Subscribers 1 and 1000 have no name and follow by number; the unknown one
    // ends the list.
    EXPECT_EQ(Column(list, 4), (Texts{"4", "3", "5", "2", "1", "1000", "--"}));
}

TEST_F(ChargeRecListTest, FilterRowsPerFlag) {
    // Record 2 is unknown in every field, so each case also shows how a filter treats missing
    // values.
    Load({"01.02.99\t08:00\t00:01:00\t1\tG1\t0\t11\t0911\t2\t1",
          "02.02.99\t12:00\t00:02:00\t5\tK2\t0\t22\t01301\t7\t2",
          "--.--.--\t--:--\t--:--:--\t--\t-\t-\t-\t-\t-\t--",
          "03.02.99\t18:00\t00:10:00\t12\tG1\t0\t33\t0180\t30\t3"});
    // A lower limit drops the unknown record and an upper limit lets it pass; both limits include
    // their own value. Date 5486400 is 02.02.99 at 00:00, so record 1, at 12:00 that day, passes
    // as minimum but not as maximum. Times are minutes of the day (600 is 10:00) and lengths are
    // seconds. In the client and number lists a leading minus excludes numbers starting with those
    // digits: "0,-0130" keeps 0911 and 0180 but drops 01301. A list of exclusions alone keeps the
    // unknown record.
    struct {
        std::uint32_t flags;
        // Plain function pointers suffice because the lambdas capture nothing.
        void (*set)(FilterSettings &);
        Ints passing;
    } cases[] = {
        {0x10, [](FilterSettings &f) { f.dateMin = 5486400; }, {1, 3}},
        {0x20, [](FilterSettings &f) { f.dateMax = 5486400; }, {0, 2}},
        {0x40, [](FilterSettings &f) { f.timeMin = 600; }, {1, 3}},
        {0x80, [](FilterSettings &f) { f.timeMax = 720; }, {0, 1, 2}},
        {0x100, [](FilterSettings &f) { f.tlnList = "1-5"; }, {0, 1}},
        {0x100, [](FilterSettings &f) { f.tlnList = "1-"; }, {0, 1, 2, 3}},
        {0x200, [](FilterSettings &f) { f.msnList = "2,3"; }, {1, 3}},
        {0x400, [](FilterSettings &f) { f.clientList = "-2"; }, {0, 2, 3}},
        {0x800, [](FilterSettings &f) { f.numberList = "0,-0130"; }, {0, 3}},
        {0x800, [](FilterSettings &f) { f.numberList = "-0180"; }, {0, 1, 2}},
        {0x1000, [](FilterSettings &f) { f.lengthMin = 120; }, {1, 3}},
        {0x2000, [](FilterSettings &f) { f.lengthMax = 120; }, {0, 1, 2}},
        {0x4000, [](FilterSettings &f) { f.unitsMin = 7; }, {1, 3}},
        {0x8000, [](FilterSettings &f) { f.unitsMax = 7; }, {0, 1, 2}},
        {0x10000, [](FilterSettings &f) { f.directionComming = 1; }, {1, 2}},
        {0x10000, [](FilterSettings &f) { f.directionGoing = 1; }, {0, 2, 3}},
        {0x20000, [](FilterSettings &) {}, {0, 1, 2, 3}},
    };
    for (const auto &c : cases) {
        // Start from default settings so that limits of the previous case cannot influence this
        // one.
        context.filter = FilterSettings{};
        c.set(context.filter);
        // The flags are assigned after the setter ran; a limit works only if its own flag and
        // kFilterOn are both set.
        context.filter.flags = c.flags | kFilterOn;
        CChargeRecList filtered;
        ASSERT_TRUE(filtered.Filter(list));
        EXPECT_EQ(Indices(filtered), c.passing) << std::hex << c.flags;
        // The rows are the source's own records, so the filtered list must not free them.
        EXPECT_FALSE(filtered.Owning());
        context.filter.flags = c.flags;
        // This runs into the list that already holds rows; a count of 4 shows that Filter replaces
        // them instead of adding to them.
        filtered.Filter(list);
        EXPECT_EQ(filtered.Count(), 4u) << "filter off";
    }
    context.filter = FilterSettings{};
    // A range running backwards is not usable. Filter then clears the subscriber flag in the
    // context itself, so the call can change the shared settings.
    context.filter.tlnList = "5-1";
    context.filter.flags = kFilterOn | kFilterSubscribers;
    CChargeRecList filtered;
    filtered.Filter(list);
    EXPECT_EQ(context.filter.flags, kFilterOn);
}

TEST_F(ChargeRecListTest, FilterSendsItsTotals) {
    Load({"01.02.99\t08:00\t00:01:00\t1\tG1\t0\t11\t0911\t2\t1",
          "02.02.99\t12:00\t00:02:00\t5\tK2\t0\t22\t01301\t7\t2",
          "03.02.99\t12:00\t00:02:00\t5\tG2\t0\t22\t01301\t-\t2"});
    context.showEuro = 1;
    FilterTotals totals;
    CChargeRecList filtered;
    // The callback runs before totals is read on the next line, so the sums can be checked
    // directly.
    filtered.Filter(list, [&](const FilterTotals &t) { totals = t; });
    EXPECT_EQ(totals.incoming, "1");
    EXPECT_EQ(totals.outgoing, "2");
    // 2 + 7; the record with unknown units adds nothing here but is still counted among the
    // outgoing calls. At 0,12 DM a unit this gives 1,080 DM, and divided by 1.95583 it gives 0.552
    // euro.
    EXPECT_EQ(totals.units, "9");
    EXPECT_EQ(totals.money, "1,080");
    EXPECT_EQ(totals.euro, "0.552");
    CChargeRecList empty, none;
    none.Filter(empty, [&](const FilterTotals &t) { totals = t; });
    EXPECT_EQ(totals.incoming, "0");
    // With no records the sum is a bare "0" without decimals.
    EXPECT_EQ(totals.money, "0");
}

TEST_F(ChargeRecListTest, SummaryPerSubscriberAndPerMsn) {
    // In this seven-field form the MSN follows the subscriber. Subscriber 999 and MSN 120 are not
    // kept as values: their record joins the unknown one in the "--" row.
    Load({"01.02.99\t08:00\t00:01:00\t12\t3\t0911\t2", "01.02.99\t09:00\t00:01:00\t12\t3\t0911\t3",
          "01.02.99\t10:00\t00:01:00\t--\t--\t0911\t4", "01.02.99\t10:00\t00:01:00\t999\t120\t0911\t1"});
    CChargeRecList rows;
    ASSERT_TRUE(rows.Summarize(list, kSummarySubscribers));
    EXPECT_EQ(Column(rows, kFieldSubscriber), (Texts{"12", "--"}));
    EXPECT_EQ(Column(rows, kFieldCount), (Texts{"2", "2"}));
    EXPECT_EQ(Column(rows, kFieldUnits), (Texts{"5", "5"}));
    // A row stands for several calls, so it has no date of its own.
    EXPECT_EQ(Column(rows, kFieldDate), (Texts{"--.--.--", "--.--.--"}));
    // Summary rows are new records, numbered afresh and owned by the result list.
    EXPECT_EQ(Indices(rows), (Ints{0, 1}));
    EXPECT_TRUE(rows.Owning());
    EXPECT_EQ(rows.Presence(), (list.Presence() & ~(0x600u | 0x4000 | 0x40000)) | kPresentCount);

    // The same result list is used again; the rows of the previous summary are replaced.
    ASSERT_TRUE(rows.Summarize(list, kSummaryMsns));
    EXPECT_EQ(Column(rows, kFieldMsn), (Texts{"3", "--"}));
    EXPECT_EQ(Column(rows, kFieldCount), (Texts{"2", "2"}));
    EXPECT_EQ(Column(rows, kFieldSubscriber), (Texts{"--", "--"}));

    CChargeRecList empty;
    // An empty source is a success and still clears the old rows.
    ASSERT_TRUE(rows.Summarize(empty, kSummarySubscribers));
    EXPECT_EQ(rows.Count(), 0u);
}

TEST_F(ChargeRecListTest, SummaryPerNumberAndClientLeavesTheSourceInItsOrder) {
    Load({"01.02.99\t08:00\t00:01:00\t1\tG1\t0\t7\t0911\t2", "01.02.99\t09:00\t00:01:00\t2\tG1\t0\t5\t0180\t3",
          "01.02.99\t10:00\t00:01:00\t3\tG1\t0\t7\t0911\t4", "01.02.99\t11:00\t00:01:00\t4\tG1\t0\t\t\t1"});
    CChargeRecList view;
    // With these arguments the view takes in all four records in loading order.
    view.Select(list, 0, 0);
    CChargeRecList rows;
    ASSERT_TRUE(rows.Summarize(view, kSummaryExternal));
    // Records 0 and 2 share 0911 without being neighbours; they still end up in one row with 2 + 4
    // = 6 units. The rows come out ordered by number, the missing number first.
    EXPECT_EQ(Column(rows, kFieldExternal), (Texts{"-", "0180", "0911"}));
    EXPECT_EQ(Column(rows, kFieldCount), (Texts{"1", "1", "2"}));
    EXPECT_EQ(Column(rows, kFieldUnits), (Texts{"1", "3", "6"}));
    EXPECT_EQ(Indices(rows), (Ints{0, 1, 2}));
    // The summary's ordering must not show in the source, whose caller relies on its own order.
    EXPECT_EQ(Indices(view), (Ints{0, 1, 2, 3}));

    ASSERT_TRUE(rows.Summarize(view, kSummaryClients));
    EXPECT_EQ(Column(rows, kFieldClient), (Texts{"-", "5", "7"}));
    EXPECT_EQ(Column(rows, kFieldCount), (Texts{"1", "1", "2"}));
    EXPECT_EQ(Indices(view), (Ints{0, 1, 2, 3}));

    // This kind merges nothing: the result holds the source's records and does not own them.
    ASSERT_TRUE(rows.Summarize(view, kSummarySingle));
    EXPECT_FALSE(rows.Owning());
    EXPECT_EQ(rows.Count(), 4u);
    // Without an explicit kind, Summarize takes the one set in the context.
    context.summaryKind = kSummaryClients;
    ASSERT_TRUE(rows.Summarize(view));
    EXPECT_EQ(rows.Count(), 3u);
}

TEST_F(ChargeRecListTest, SummaryPerGroupWithTotalRow) {
    Load({"01.02.99\t08:00\t00:01:00\t1\tG1\t0\t\t0041123\t2", "01.02.99\t09:00\t00:01:00\t2\tG1\t0\t\t0711\t3",
          "01.02.99\t10:00\t00:01:00\t3\tG1\t0\t\t4711\t4"});
    CChargeRecList rows;
    ASSERT_TRUE(rows.Summarize(list, kSummaryGroups));
    // 0041123 starts with both 00 and 0 and is counted only under 00. 4711 has no leading zero and
    // counts as local. The total is an additional last row.
    EXPECT_EQ(Column(rows, kFieldGroup), (Texts{"00 (International)", "0 (National)", "... (Ort)", "Insgesamt"}));
    EXPECT_EQ(Column(rows, kFieldUnits), (Texts{"2", "3", "4", "9"}));
    EXPECT_TRUE(rows.Presence() & kPresentGroup);
    std::int64_t units = 0, amount = 0;
    std::string text;
    rows.WriteText(&text, ColumnBit(kFieldGroup) | ColumnBit(kFieldUnits), &units, &amount);
    // The total row is not added in again, otherwise this would be 18. The amount is in
    // hundredths: 9 * 12 = 108.
    EXPECT_EQ(units, 9);
    EXPECT_EQ(amount, 108);

    context.groups = {"0911 Nürnberg", "0 Fern"};
    ASSERT_TRUE(rows.Summarize(list, kSummaryGroups));
    // Now 0041123 and 0711 both fall under "0 Fern", and 4711 matches no group. The 0911 group has
    // no calls and gets no row.
    EXPECT_EQ(Column(rows, kFieldGroup), (Texts{"0 Fern", "Keine Gruppe", "Insgesamt"}));
    EXPECT_EQ(Column(rows, kFieldCount), (Texts{"2", "1", "3"}));
}

TEST_F(ChargeRecListTest, TextAndHeaderLineUp) {
    Load({"15.03.98\t14:30\t00:02:05\t21\tG1\t1\t\t0911\t3", "15.03.98\t14:35\t00:00:05\t22\tG1\t1\t\t0711\t-"});
    std::string header;
    // The result is the number of characters added, without a line end. Each text line has the
    // same 70 characters plus CR LF, which makes 144 for two records.
    EXPECT_EQ(list.FormatHeader(&header, 0x341E01), 70);
    EXPECT_EQ(header, "Datum    Zeit  Dauer    Tln.  Rufnummer            Einh. Geb\xFChren     ");
    std::string text;
    // The start values of -5 show that WriteText sets the sums rather than adding to them.
    std::int64_t units = -5, amount = -5;
    EXPECT_EQ(list.WriteText(&text, 0x341E01, &units, &amount), 144);
    EXPECT_EQ(text.substr(0, 72), "15.03.98 14:30 00:02:05 21    0911                     3      0,36 DM \r\n");
    // The second record's units are unknown and leave the sum at 3.
    EXPECT_EQ(units, 3);
    EXPECT_EQ(amount, 36);
    context.showEuro = 1;
    header.clear();
    list.FormatHeader(&header, ColumnBit(kFieldAmount));
    EXPECT_EQ(header, "Geb\xFChren     Euro         ");
    // Two titles are too few for the columns, so FormatHeader returns 0 and leaves the caller's
    // string as it was.
    context.columnTitles = "a,b";
    header = "x";
    EXPECT_EQ(list.FormatHeader(&header, 0x341E01), 0);
    EXPECT_EQ(header, "x");
    CChargeRecList empty;
    text.clear();
    EXPECT_EQ(empty.WriteText(&text, 0x341E01), 0);
}

TEST_F(ChargeRecListTest, AppendListHandsTheRecordsOver) {
    Load({"12\t5", "13\t1"});
    CChargeRecList more;
    ASSERT_TRUE(more.LoadText("14\t2\r\n"));
    ASSERT_TRUE(list.AppendList(more));
    // The records move over because more owned them; they are renumbered to follow those already
    // in the list.
    EXPECT_EQ(more.Count(), 0u);
    EXPECT_EQ(Indices(list), (Ints{0, 1, 2}));
    EXPECT_EQ(list.SortKey(), -1);

    CChargeRecList view;
    view.Select(list, 13, CChargeRecList::kSelectSubscriber);
    ASSERT_EQ(view.Count(), 1u);
    ASSERT_TRUE(list.AppendList(view)); // records of another list are copied in
    EXPECT_EQ(list.Count(), 4u);
    // A different pointer proves the copy, so the list does not end up freeing one record twice.
    EXPECT_NE(list.GetAt(3), list.GetAt(1));
    EXPECT_EQ(list.GetAt(99), nullptr);

    // There is no delete in this test, as the owning list takes the record over. Append also gives
    // it the index of its place at the end.
    CChargeRec *extra = new CChargeRec;
    extra->Decode("15\t1", 0);
    ASSERT_TRUE(list.Append(extra));
    EXPECT_EQ(extra->index, 4);
}

TEST_F(ChargeRecListTest, DeletingAThousandRecordsShowsTheWaitCursor) {
    // Filled by the callback kept in the fixture's context, which outlives this vector. The last
    // Reset has emptied the list by then, so its destruction has no thousand records to report.
    std::vector<bool> cursor;
    context.showWaitCursor = [&](bool on) { cursor.push_back(on); };
    std::string text;
    for (int i = 0; i < 999; ++i)
        text += "12\t5\r\n";
    ASSERT_TRUE(list.LoadText(text));
    list.Reset();
    // 999 records stay just below the limit; one more line brings the cursor on and off once.
    EXPECT_TRUE(cursor.empty());
    ASSERT_TRUE(list.LoadText(text + "12\t5\r\n"));
    list.Reset();
    EXPECT_EQ(cursor, (std::vector<bool>{true, false}));
}

TEST_F(ChargeRecListTest, NewUnitRecomputesTheAmounts) {
    Load({"12\t5"});
    ASSERT_TRUE(context.SetUnitText("0,10 EUR"));
    // Records already loaded need this call after a change of unit: 5 * 0,10 = 0,50.
    list.UpdateAmounts();
    EXPECT_EQ(list.GetAt(0)->FormatField(kFieldAmount), "0,50 EUR");
    // A price with too many decimals is refused, and the previous unit stays in force.
    EXPECT_FALSE(context.SetUnitText("0,123456789"));
    EXPECT_EQ(context.UnitText(), "0,10 EUR");
}

} // namespace
} // namespace charges
