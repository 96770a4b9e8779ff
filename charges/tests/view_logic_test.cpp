/*
 * These tests pin down the pure layout logic of the record view and the main frame: which columns
 * a presence word shows, how many rows the list gets, how cell texts are shortened, and how
 * toolbars are shown and docked. Most call one function with fixed numbers and no window. The
 * document test is the exception: it starts the application fixture and opens a file.
 */
#include <gtest/gtest.h>

#include "charges/frame/view_logic.h"
#include "charges/tests/charge_shell_fixture.h"

namespace charges {
namespace {

using namespace charges::testing;

TEST(RecordView, ShownColumnsAndHeaderItems) {
    // Column n belongs to bit 8 + n. 0x341E00 has bits 9 to 12, 18, 20 and 21 set, hence columns 1
    // to 4, 10, 12 and 13.
    EXPECT_EQ(ShownColumns(0x341E00, false), (std::vector<int>{1, 2, 3, 4, 10, 12, 13}));
    // Bits 8 to 22 are set, which is 15 columns; with the flag false one of them is left out.
    EXPECT_EQ(ShownColumns(0x7FFF00, false).size(), 14u);
    EXPECT_EQ(ShownColumns(0x7FFF00, true).size(), 15u);
    struct Case {
        int item, column;
    } cases[] = {{0, 1}, {3, 4}, {4, 10}, {6, 13}, {7, -1}, {-1, -1}};
    for (const Case &c : cases)
        EXPECT_EQ(ColumnOfHeaderItem(0x341E00, c.item), c.column) << c.item;
}

TEST(RecordView, ShownWordFollowsTheDocument) {
    AppFixture fixture;
    fixture.Start();
    // Before a document is opened the flag alone picks the word; afterwards the displayed records'
    // presence word decides.
    EXPECT_EQ(ShownColumnWord(fixture.Doc(), false), 0x341E00u);
    EXPECT_EQ(ShownColumnWord(fixture.Doc(), true), 0x7FFF00u);
    WriteText(Home() / "doc.txt", Lines({"5\t17"}));
    ASSERT_TRUE(fixture.Doc().OnOpenDocument(Home() / "doc.txt"));
    EXPECT_EQ(ShownColumnWord(fixture.Doc(), false), fixture.Doc().Displayed().Presence());
}

TEST(RecordView, RowsBeyondTheDisplayLimitBecomeOneExtraRow) {
    // The extra row takes one of the 32000 places, so 31999 records are shown and 40000 - 31999 =
    // 8001 are reported as hidden.
    const RowCounts limited = CountRows(40000, 32000);
    EXPECT_EQ(limited.shownRows, 31999);
    EXPECT_EQ(limited.hiddenRecords, 8001);
    EXPECT_EQ(limited.rowCount, 32000);
    EXPECT_EQ(ExtraRowText(false, 8001),
              "<8001 weitere Datensätze vorhanden - Darstellung unter dieser Windows-Version nicht möglich>");
    const RowCounts all = CountRows(40000, 999999999);
    EXPECT_EQ(all.shownRows, 40000);
    EXPECT_EQ(all.rowCount, 40000);
    // An empty list still has one row, which carries the explanatory text.
    EXPECT_EQ(CountRows(0, 999999999).rowCount, 1);
    EXPECT_EQ(ExtraRowText(true, 0), "<keine darzustellenden Gebührendatensätze (Abhilfe: Filter ausschalten)>");
    EXPECT_EQ(ExtraRowText(false, 0), "<keine Gebührendatensätze vorhanden>");
}

TEST(RecordView, CellTextsAreCutToTheirColumn) {
    // Five units per character make the limits easy to check: at 29, "abc..." would need 30, so
    // "ab..." with 25 is the longest fit. From 15 downwards the first letter stays and dots are
    // dropped instead.
    auto width = [](const std::string &text) { return static_cast<int>(text.size()) * 5; };
    struct Case {
        std::string text;
        int room;
        std::string expected;
    } cases[] = {
        {"abcdef", 30, "abcdef"},   {"abcdef", 29, "ab..."},    {"abcdefgh", 40, "abcdefgh"},
        {"abcdefgh", 39, "abcd..."}, {"abcdef", 25, "ab..."},    {"abcdef", 20, "a..."},
        {"abcdef", 15, "a.."},    {"abcdef", 10, "a."},       {"abcdef", 5, "a"},
        {"abcdef", 4, ""},        {"", 0, ""},
    };
    for (const Case &c : cases) {
        const std::string cut = CutToWidth(c.text, c.room, width);
        EXPECT_EQ(cut, c.expected) << c.room;
        EXPECT_LE(width(cut), std::max(c.room, 0));
    }
}

TEST(MainFrameBars, ControlBarsNineShowsTheGeneralToolbarAndTheStatusBar) {
    const BarVisibility bars = BarsOf(9);
    EXPECT_TRUE(bars.general);
    EXPECT_FALSE(bars.sort);
    EXPECT_FALSE(bars.summary);
    EXPECT_TRUE(bars.status);
    // 9 is 1 + 8, so two bars are on; converting back must give the same number.
    EXPECT_EQ(ControlBarsOf(bars), 9);
    EXPECT_EQ(ControlBarsOf(BarsOf(15)), 15);
}

// 450 is 200 + 250, the least width that keeps the sort toolbar beside the general one. At 449 it
// moves to the next row, where 250 + 150 leaves room for the summary toolbar.
TEST(MainFrameBars, DockingRowsFollowTheWidths) {
    struct Case {
        ToolbarWidths widths;
        bool sortBeside, summaryBeside;
    } cases[] = {
        {{636, 200, 250, 150}, true, true},
        {{599, 200, 250, 150}, true, false},
        {{450, 200, 250, 150}, true, false},
        {{449, 200, 250, 150}, false, true},
        {{300, 200, 250, 150, false}, true, false},
        {{300, 200, 250, 150, true, false}, true, false},
    };
    for (const Case &c : cases) {
        const DockRows rows = DockToolbars(c.widths);
        EXPECT_EQ(rows.sortBesideGeneral, c.sortBeside) << c.widths.client;
        EXPECT_EQ(rows.summaryBesideSort, c.summaryBeside) << c.widths.client;
    }
}

} // namespace
} // namespace charges
