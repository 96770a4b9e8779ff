/*
 * Checks the way from record to text: single fields, whole lines with tabs or padded columns, and
 * external numbers as the filter settings reshape them; also the summing of records into summary
 * rows. A test changes the known record or the context and then formats. The context is read at
 * formatting time, so the same record gives a new text after such a change.
 */
#include <gtest/gtest.h>

#include <string>

#include "charges/records/charge_context.h"
#include "charges/records/charge_rec.h"

namespace charges {
namespace {

class ChargeRecFormat : public ::testing::Test {
protected:
    void SetUp() override {
        rec.count = 1;
        rec.dateTime = 4953030;
        rec.duration = 125;
        rec.subscriber = 21;
        rec.msn = 4;
        rec.direction = 0x4B0203;
        rec.kind = 9;
        rec.client = "123";
        rec.external = "0911";
        rec.units = 3;
        rec.amount = 36;
        rec.group = "0 (National)";
    }
    ChargeContext context;
    ScopedChargeContext scope{context};
    CChargeRec rec;
};

TEST_F(ChargeRecFormat, EveryFieldKindKnownAndUnknown) {
    context.names[21] = "Empfang";
    context.showEuro = 1;
    CChargeRec unknown;
    // 999 lies one past the names table, so the number is shown but the name is only a dash.
    unknown.subscriber = 999;
    struct {
        int kind;
        const char *known, *unknownText;
    } cases[] = {
        {kFieldCount, "1", "0"},
        {kFieldDate, "15.03.98", "--.--.--"},
        {kFieldTime, "14:30", "--:--"},
        {kFieldDuration, "00:02:05", "--:--:--"},
        {kFieldSubscriber, "21", "999"},
        {kFieldName, "Empfang", "-"},
        {kFieldMsn, "4", "--"},
        {kFieldDirection, "K23", "-"},
        {kFieldKind, "KVB", "-"},
        {kFieldClient, "123", "-"},
        {kFieldExternal, "0911", "-"},
        {kFieldGroup, "0 (National)", "Keine Gruppe"},
        {kFieldUnits, "3", "-"},
        {kFieldAmount, "0,36 DM", "-"},
        {kFieldEuro, "0.18 Euro", "-"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(rec.FormatField(c.kind), c.known) << c.kind;
        EXPECT_EQ(unknown.FormatField(c.kind), c.unknownText) << c.kind;
    }
    context.names[21].clear();
    EXPECT_EQ(rec.FormatField(kFieldName), "Teilnehmer 21");
    EXPECT_EQ(rec.FormatField(kFieldKind, CChargeRec::kFormatKindDigit), "9");
    rec.direction = 0x4701;
    EXPECT_EQ(rec.FormatField(kFieldDirection), "G1");
    rec.direction = 0x4B0AFF;
    EXPECT_EQ(rec.FormatField(kFieldDirection), "K:");
}

TEST_F(ChargeRecFormat, PaddedColumnsTakeTheirWidthAndNumbersAlignRight) {
    rec.msn = -1;
    std::string line;
    EXPECT_EQ(rec.FormatLine(&line, 0x341E01), 70);
    // Each column is its width plus one blank: 9 + 6 + 9 + 6 + 21 + 6 + 13 = 70. Units fill 5
    // places and the amount 12, both aligned right.
    EXPECT_EQ(line, "15.03.98 14:30 00:02:05 21    0911                     3      0,36 DM ");
    line.clear();
    rec.FormatLine(&line, ColumnBit(kFieldMsn) | kColumnsPadded);
    EXPECT_EQ(line, "--   ");
    line.clear();
    context.showEuro = 1;
    rec.FormatLine(&line, ColumnBit(kFieldUnits) | ColumnBit(kFieldAmount));
    // showEuro adds the euro text behind the amount though the word has no bit for it.
    EXPECT_EQ(line, "3\t0,36 DM\t0.18 Euro");
    line.clear();
    rec.external = "01234567890123456789012"; // wider than its column: no padding, one blank
    rec.FormatLine(&line, ColumnBit(kFieldExternal) | ColumnBit(kFieldUnits) | kColumnsPadded);
    EXPECT_EQ(line, "01234567890123456789012     3 ");
}

TEST_F(ChargeRecFormat, NoColumnGivesAnEmptyLine) {
    // None of these words names a column, so nothing is appended and the old content stays.
    for (std::uint32_t word : {0u, 1u, 2u}) {
        std::string line = "x";
        EXPECT_EQ(rec.FormatLine(&line, word), 0);
        EXPECT_EQ(line, "x");
    }
}

TEST_F(ChargeRecFormat, ShownNumberCutsCarriersAndAreaCodesOnlyWhileTheFilterIsOn) {
    context.carriers = {{"01013", "Tele"}, {"01033", "Andere"}};
    context.areaCodes = {"0911"};
    context.ownAreaCode = "0911";
    context.filter.cbcFilter = 1;
    context.filter.areaCodeList = 1;
    // The order of the cuts matters: 0103309117 first loses the carrier 01033, which uncovers the
    // area code 0911, and 7 is left. With showAreaCode on, 4711 gets the own code in front, but
    // 0301234, which already starts with 0, does not.
    struct {
        std::uint32_t flags;
        int showAreaCode;
        const char *stored, *shown;
    } cases[] = {
        {0, 0, "010130301234", "010130301234"}, {1, 1, "010130301234", "0301234"}, {1, 1, "4711", "09114711"},
        {1, 0, "4711", "4711"},                 {1, 0, "09115", "5"},              {1, 0, "", "-"},
        {1, 0, "0103309117", "7"},
    };
    for (const auto &c : cases) {
        context.filter.flags = c.flags;
        context.filter.showAreaCode = c.showAreaCode;
        rec.external = c.stored;
        EXPECT_EQ(rec.FormatField(kFieldExternal), c.shown) << c.stored;
    }
}

TEST_F(ChargeRecFormat, AccumulateKeepsTheFieldOfItsSummaryAndAddsKnownValues) {
    CChargeRec row;
    // Starts the sums at 0 instead of unknown, so that 3 + 3 units can give 6.
    row.Clear(true);
    row.subscriber = 21;
    row.Accumulate(rec, kSummarySubscribers);
    row.Accumulate(rec, kSummarySubscribers);
    EXPECT_EQ(row.count, 2);
    EXPECT_EQ(row.subscriber, 21);
    EXPECT_EQ(row.units, 6);
    EXPECT_EQ(row.amount, 72);
    EXPECT_EQ(row.duration, 250);
    EXPECT_EQ(row.dateTime, -1);
    EXPECT_EQ(row.external, "");
    EXPECT_FALSE(row.group);

    CChargeRec copy;
    copy.CopyFrom(rec);
    CChargeRec noUnits = rec;
    noUnits.units = -1;
    noUnits.amount = -1;
    copy.Accumulate(noUnits, kSummaryExternal);
    EXPECT_EQ(copy.external, "0911");
    EXPECT_EQ(copy.subscriber, -1);
    // One unknown value makes the whole sum unknown: 3 and -1 give -1, not 2, while the count
    // still rises.
    EXPECT_EQ(copy.units, -1);
    EXPECT_EQ(copy.amount, -1);
    EXPECT_EQ(copy.count, 2);
}

} // namespace
} // namespace charges
