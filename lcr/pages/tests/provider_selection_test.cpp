/*
 * Exercises the provider selection page without a window: how records become rows, which check
 * changes are allowed, and what the menu commands do to the document. Each test fills the
 * document, calls OnInitDialog to build the rows and then compares rows, records, selected count
 * and prompts. The selected count is kept in the document beside the flags, and the limit on it
 * comes from the feature value given to the environment.
 */
#include <gtest/gtest.h>

#include "lcr/pages/page_texts.h"
#include "lcr/pages/provider_selection.h"
#include "lcr/pages/tests/page_fixtures.h"

namespace lcr::test {
namespace {

constexpr std::uint8_t kSel = ProviderRecord::kSelected;
constexpr std::uint8_t kPre = ProviderRecord::kPreselected;

class ProviderSelectionTest : public PageTest {
protected:
    // The 3 is the selection limit that the tests on this fixture run against.
    ProviderSelectionTest() : PageTest(3) {}
    unsigned StateImage(int row) const { return StateImageOf(page.Rows()[std::size_t(row)].state); }
    // The base class has built the services by the time this member is initialised.
    ProviderSelectionPage page{*services};
};

TEST_F(ProviderSelectionTest, RowsShowNameCodeInfoBitsPreselectionAndOption) {
    struct Case {
        std::uint8_t b0, b1, flags;
        std::array<std::string, 2> texts;
        std::array<unsigned, 5> ids; // columns 2 to 6
    };
    // Columns 2 to 4 show info bits of the last code nibble, 220 for set and 221 for clear. For
    // 0x35 the nibble 5 has only 0x4 of them, in column 2; for 0xFA the nibble A sets 0x8 and 0x2,
    // in the other two. The F in 0xFA is no digit, so that code ends as 01012.
    const Case cases[] = {
        {0x33, 0xD0, kSel | kPre, {"T-Net", "01033"}, {221, 221, 221, 230, 240}},
        {0x12, 0x35, ProviderRecord::kOption, {"Eins", "010123"}, {220, 221, 221, 231, 241}},
        {0x12, 0xFA, 0, {"Zwei", "01012"}, {221, 220, 220, 231, 240}},
    };
    std::vector<ProviderRecord> records;
    for (const Case &c : cases)
        records.push_back(Record(c.b0, c.b1, c.flags, c.texts[0]));
    SetProviders(records);
    page.OnInitDialog();
    ASSERT_EQ(page.Rows().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const ProviderSelRow &row = page.Rows()[i];
        EXPECT_EQ(row.texts[0], cases[i].texts[0]);
        EXPECT_EQ(row.texts[1], cases[i].texts[1]);
        for (std::size_t c = 0; c < 5; ++c)
            EXPECT_EQ(row.texts[c + 2], Text(cases[i].ids[c])) << "row " << i << " column " << c + 2;
    }
    EXPECT_EQ(page.PreselectedRow(), 0);
    EXPECT_EQ(status.countTexts.back(), Text(kTextProviderCount));
}

// OnInitDialog shows a plain tick for every selected provider, whether it has charges or not.
// OnUpdate then looks for the charge blocks and locks the rows without one.
TEST_F(ProviderSelectionTest, ProvidersWithoutChargeBlockTurnGreyOnlyAfterTheFirstUpdate) {
    ASSERT_EQ(doc->OnNewLCRTable(Image({{0x33, 0xD0, "T"}, {0x70, 0xD0, "A"}}, {ChargeBlock(0x33, 0xD0)}), false), 0);
    // Selected on purpose, so that the locked row gets image 10, the ticked one.
    doc->m_pProviderList[1].flags = kSel;
    page.OnInitDialog();
    EXPECT_EQ(StateImage(0), 2u);
    EXPECT_EQ(StateImage(1), 2u);
    page.OnUpdate();
    EXPECT_EQ(StateImage(0), 2u);
    EXPECT_EQ(StateImage(1), 10u);
    EXPECT_FALSE(page.MaySelect(1));
    EXPECT_EQ(page.OnRClick(1, 5).kind, ProviderSelMenu::Kind::None);
    // A refused change returns false and leaves the image as it was.
    EXPECT_FALSE(page.SetStateImage(1, 1));
    EXPECT_EQ(StateImage(1), 10u);
}

TEST_F(ProviderSelectionTest, ItemChangingRulesApplyInTheirOrder) {
    SetProviders({Record(0x33, 0xD0, kSel | kPre, "A"), Record(0x70, 0xD0, kSel, "B"), Record(0x11, 0xD0, 0, "C")});
    page.OnInitDialog();
    struct Case {
        int row;
        unsigned oldState, newState;
        int selected;
        bool allowed;
        bool message;
    };
    const Case cases[] = {
        {0, 0x2000, 0x1000, 1, false, false}, // unticking the preselected row, silently
        {0, 0x2000, 0xA000, 1, false, false}, // also towards a locked image
        {1, 0xA000, 0x9000, 1, false, false}, // a locked row refuses any change
        {1, 0x9000, 0x9000, 1, false, false}, // even a selection change
        {2, 0x1000, 0x2000, 3, false, true},  // ticking at the cap
        {2, 0x1000, 0x2000, 2, true, false},  // ticking below it
        {1, 0x2000, 0x1000, 3, true, false},  // unticking another row
    };
    for (const Case &c : cases) {
        // The count is set directly and need not match the flags, because the limit is compared
        // with this number alone.
        doc->m_nSelectedProviders = c.selected;
        // The prompter collects over all cases, so each case looks only at what was added.
        const std::size_t asked = prompter.Asked().size();
        EXPECT_EQ(page.OnItemChanging(c.row, c.oldState, c.newState), c.allowed) << c.row << " " << c.oldState;
        EXPECT_EQ(prompter.Asked().size() - asked, c.message ? 1u : 0u);
    }
    EXPECT_EQ(AskedTexts().back(), Text(kTextSelectionFull));
}

// Passing eight selected providers is allowed but brings a warning and another status text; going
// back to eight restores the text. The fixture's limit of 3 would refuse the tick first, so the
// test builds a document of its own with 20.
TEST_F(ProviderSelectionTest, TickingSelectsTheProviderAndTheNinthWarns) {
    std::vector<ProviderRecord> records;
    for (int i = 0; i < 10; ++i)
        records.push_back(Record(std::uint8_t(0x10 + i), 0xD0, i < 8 ? kSel : 0, "P"));
    records[0].flags |= kPre;
    CTarifloadDoc big(Environment(20), true);
    PageServices bigServices(big, &status);
    big.m_pProviderList = records;
    big.m_nProviders = 10;
    // Has to match the eight records flagged above, since ticking only adds to it.
    big.m_nSelectedProviders = 8;
    ProviderSelectionPage bigPage(bigServices);
    bigPage.OnInitDialog();
    ASSERT_TRUE(bigPage.SetStateImage(8, 2));
    EXPECT_TRUE(big.m_pProviderList[8].IsSelected());
    EXPECT_EQ(big.m_nSelectedProviders, 9);
    EXPECT_EQ(AskedTexts(), std::vector<std::string>{Text(kTextNinthProvider)});
    EXPECT_EQ(status.countTexts.back(), Text(kTextTooManyProviders));
    EXPECT_TRUE(big.IsModified());
    ASSERT_TRUE(bigPage.SetStateImage(8, 1));
    EXPECT_FALSE(big.m_pProviderList[8].IsSelected());
    EXPECT_EQ(big.m_nSelectedProviders, 8);
    EXPECT_EQ(status.countTexts.back(), Text(kTextProviderCount));
}

// The column decides which menu opens: 5 for the preselection, 6 for the option, none elsewhere.
TEST_F(ProviderSelectionTest, PreselectionMenuGreysClearOnThePreselectedRow) {
    SetProviders({Record(0x33, 0xD0, kSel | kPre, "A"), Record(0x70, 0xD0, kSel, "B")});
    page.OnInitDialog();
    EXPECT_FALSE(page.OnRClick(0, 5).clearPreselectedEnabled);
    const ProviderSelMenu other = page.OnRClick(1, 5);
    EXPECT_EQ(other.kind, ProviderSelMenu::Kind::Preselection);
    EXPECT_TRUE(other.clearPreselectedEnabled);
    EXPECT_EQ(page.OnRClick(1, 6).kind, ProviderSelMenu::Kind::Option);
    EXPECT_EQ(page.OnRClick(1, 2).kind, ProviderSelMenu::Kind::None);
}

TEST_F(ProviderSelectionTest, MakingPreselectedMovesTheMarkAndTicksTheRow) {
    SetProviders({Record(0x33, 0xD0, kSel | kPre, "A"), Record(0x70, 0xD0, 0, "B")});
    page.OnInitDialog();
    // OnCommand takes no row and acts on the one last right-clicked, so this call is needed
    // although its result is not used.
    page.OnRClick(1, 5);
    page.OnCommand(kCommandMakePreselected);
    EXPECT_FALSE(doc->m_pProviderList[0].IsPreselected());
    EXPECT_TRUE(doc->m_pProviderList[1].IsPreselected());
    // One provider was selected, below the limit of 3, so the tick goes through.
    EXPECT_TRUE(doc->m_pProviderList[1].IsSelected());
    EXPECT_EQ(page.Rows()[0].texts[5], Text(kTextNotPreselected));
    EXPECT_EQ(page.Rows()[1].texts[5], Text(kTextPreselected));
    EXPECT_EQ(page.PreselectedRow(), 1);
    EXPECT_EQ(StateImage(1), 2u);
    EXPECT_TRUE(doc->IsModified());
}

// With three of three selected, the mark still moves to the new row but its tick is refused with
// the message. Preselected does not therefore imply selected.
TEST_F(ProviderSelectionTest, MakingPreselectedAtTheCapLeavesTheProviderUnselected) {
    SetProviders({Record(0x33, 0xD0, kSel | kPre, "A"), Record(0x70, 0xD0, kSel, "B"), Record(0x11, 0xD0, kSel, "C"),
                  Record(0x19, 0xD0, 0, "D")});
    page.OnInitDialog();
    page.OnRClick(3, 5);
    page.OnCommand(kCommandMakePreselected);
    EXPECT_TRUE(doc->m_pProviderList[3].IsPreselected());
    EXPECT_FALSE(doc->m_pProviderList[3].IsSelected());
    EXPECT_EQ(StateImage(3), 1u);
    EXPECT_EQ(AskedTexts(), std::vector<std::string>{Text(kTextSelectionFull)});
}

// The cases run in sequence on row 0, each starting from the flags the one before left: the option
// is added, taken away, and then the preselection goes.
TEST_F(ProviderSelectionTest, OptionAndClearCommandsChangeTheRecordAndMarkTheDocument) {
    SetProviders({Record(0x33, 0xD0, kSel | kPre, "A"), Record(0x70, 0xD0, kSel | kPre, "B")});
    page.OnInitDialog();
    struct Case {
        int command;
        std::uint8_t flags;
        int column;
        unsigned text;
    };
    const Case cases[] = {
        {kCommandOptionOn, kSel | kPre | ProviderRecord::kOption, 6, kTextOptionOn},
        {kCommandOptionOff, kSel | kPre, 6, kTextOptionOff},
        {kCommandClearPreselected, kSel, 5, kTextNotPreselected},
    };
    page.OnRClick(0, 6);
    for (const Case &c : cases) {
        // Reset each time, so that every command has to mark the document itself.
        doc->SetModifiedFlag(false);
        page.OnCommand(c.command);
        EXPECT_EQ(doc->m_pProviderList[0].flags, c.flags) << c.command;
        EXPECT_EQ(page.Rows()[0].texts[std::size_t(c.column)], Text(c.text));
        EXPECT_TRUE(doc->IsModified()) << c.command;
    }
    // Both records began preselected; with A cleared, B is the one left.
    EXPECT_EQ(page.PreselectedRow(), 1); // the last preselected record's row
}

// A missing argument must return before any row is added, which the empty list at the end
// confirms.
TEST(ProviderSelList, MissingListRecordsOrCountGiveZero) {
    std::vector<ProviderSelRow> rows;
    const ProviderRecord record = Record(0x33, 0xD0, 0, "A");
    const platform::StringTable texts;
    EXPECT_EQ(FillProviderSelList(nullptr, &record, 1, 0, nullptr, texts, nullptr), 0);
    EXPECT_EQ(FillProviderSelList(&rows, nullptr, 1, 0, nullptr, texts, nullptr), 0);
    EXPECT_EQ(FillProviderSelList(&rows, &record, 0, 0, nullptr, texts, nullptr), 0);
    EXPECT_TRUE(rows.empty());
}

} // namespace
} // namespace lcr::test
