// The phone book page's commands on a book that sorts and renumbers like the document's.

#include <gtest/gtest.h>

#include <deque>

#include "config/editors/phonebook_page.h"
#include "data/cdata_lstdata.h"
#include "data/records/directories.h"
#include "ui/beeper.h"

using namespace editors;

namespace {

// A book whose Sort() puts a new list in the place of the old one. A pointer to the list or to a
// record is no longer valid after sorting, so callers must fetch it again through List().
class SortingBook : public DialNameBook {
public:
    std::unique_ptr<CData_LstData> list = std::make_unique<CData_LstData>(PhonebookPageLogic::kFullCount);
    CData_LstData *List() override { return list.get(); }
    // By name, then number; indexes 0, 1, 2 ... in that order.
    void Sort() override
    {
        auto sorted = std::make_unique<CData_LstData>(PhonebookPageLogic::kFullCount);
        int index = 0;
        for (CData *record : list->NewSortedArray(1, 2)) {
            // The index is given when a record is made, so renumbering means building new records
            // and copying the name and number over.
            auto entry = std::make_unique<CData_DialName>(index++);
            entry->sName = static_cast<CData_DialName *>(record)->sName;
            entry->sMsnExt = static_cast<CData_DialName *>(record)->sMsnExt;
            sorted->Add(std::move(entry));
        }
        // This frees the old list together with its records, so it has to come after the loop that
        // reads them.
        list = std::move(sorted);
    }
    void Put(const std::string &name, const std::string &number)
    {
        // The count serves as the next index. That is right for a book without gaps, so the test
        // with gaps adds its records itself.
        auto entry = std::make_unique<CData_DialName>(static_cast<int>(list->GetCount()));
        entry->sName = name;
        entry->sMsnExt = number;
        list->Add(std::move(entry));
    }
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (CData *r = list->GetFirst(); r; r = list->GetNext())
            names.push_back(static_cast<CData_DialName *>(r)->sName);
        return names;
    }
};

// Each editor run takes the next scripted answer; the action may change the record.
class ScriptedDialogs : public PhonebookDialogs {
public:
    explicit ScriptedDialogs(SortingBook &book) : m_book(book) {}
    struct Answer {
        // True is OK, false is cancel, and no value means that no editor could be opened.
        std::optional<bool> result;
        std::string name;
    };
    std::deque<Answer> answers;
    std::optional<PrefixRequest> prefix;
    int runs = 0;

    std::optional<bool> EditRecord(std::uint32_t id, const std::string &) override
    {
        ++runs;
        // An exhausted script answers with cancel. This ends the page's loop for new entries,
        // which would otherwise go on asking.
        if (answers.empty())
            return false;
        Answer answer = answers.front();
        answers.pop_front();
        // The record is looked up at this moment, since an earlier sort may have replaced the
        // list. It is changed only when the answer is OK and has a name.
        if (answer.result.value_or(false) && !answer.name.empty())
            static_cast<CData_DialName *>(m_book.List()->Get(id))->sName = answer.name;
        return answer.result;
    }
    bool EditAreaCode() override { return true; }
    std::optional<PrefixRequest> AskPrefix() override { return prefix; }

private:
    SortingBook &m_book;
};

class PhonebookPageTest : public ::testing::Test {
protected:
    // The book is declared first because the dialogs and the page keep references to it.
    SortingBook book;
    ScriptedDialogs dialogs{book};
    ui::CountingBeeper beeper;
    PhonebookPageLogic page{book, dialogs, beeper};
};

} // namespace

TEST_F(PhonebookPageTest, AnEmptyBookShowsOneEmptyRowAndGreysItsCommands)
{
    page.Reload();
    ASSERT_EQ(page.Rows().size(), 1u);
    // The row shown for an empty book is a filler with id 0, so commands must not take it for an
    // entry.
    EXPECT_EQ(page.Rows()[0].id, 0u);
    EXPECT_TRUE(page.IsMenuEnabled(PhonebookPageLogic::kEntryNew));
    EXPECT_FALSE(page.IsMenuEnabled(PhonebookPageLogic::kEntryEdit));
    EXPECT_FALSE(page.IsMenuEnabled(PhonebookPageLogic::kNumberPrefix));
    EXPECT_TRUE(page.IsMenuEnabled(PhonebookPageLogic::kAreaCode));
    page.OnFindAgain("x", true);
    EXPECT_FALSE(page.Marked());
    page.OnEntryEdit();
    page.OnEntryDelete();
    page.OnNumberPrefix();
    // Editing, deleting and changing the prefix have no entry to work on and answer with a beep
    // each.
    EXPECT_EQ(beeper.Count(), 3);
}

TEST_F(PhonebookPageTest, NewEntriesFollowOneAnotherUntilCancelAndSortIn)
{
    book.Put("Maier", "0301");
    page.Reload();
    // Two entries are confirmed and the third is cancelled. The editor runs three times, but the
    // cancelled entry must not stay in the book.
    dialogs.answers = {{true, "Zander"}, {true, "Albers"}, {false, ""}};
    page.OnEntryNew();
    EXPECT_EQ(dialogs.runs, 3);
    EXPECT_EQ(book.Names(), (std::vector<std::string>{"Albers", "Maier", "Zander"}));
    ASSERT_EQ(page.Rows().size(), 3u);
    EXPECT_EQ(page.Rows()[0].cells[1], "  Albers");
    EXPECT_EQ(page.Rows()[0].cells[0], "  000");

    // Fills the book up to 999 entries, one short of full. The next new entry fills it, so the
    // loop has to stop after one run and leave the second answer unused.
    for (int i = static_cast<int>(book.list->GetCount()); i < 999; ++i)
        book.Put("N" + std::to_string(i), "1");
    dialogs.runs = 0;
    dialogs.answers = {{true, "Zz"}, {true, "never"}};
    page.OnEntryNew();
    EXPECT_EQ(dialogs.runs, 1);
    EXPECT_TRUE(page.IsFull());
    EXPECT_FALSE(page.IsMenuEnabled(PhonebookPageLogic::kEntryNew));
}

TEST_F(PhonebookPageTest, EditingANameMovesTheEntryAndDeleteRenumbers)
{
    book.Put("Berta", "1");
    book.Put("Carl", "2");
    book.Put("Dora", "3");
    page.Reload();
    // Row 0 is renamed to a name that sorts last, so the entry must turn up in row 2.
    page.Mark(0);
    dialogs.answers = {{true, "Zeta"}};
    page.OnEntryEdit();
    EXPECT_EQ(book.Names(), (std::vector<std::string>{"Carl", "Dora", "Zeta"}));
    EXPECT_EQ(page.Rows()[2].cells[1], "  Zeta");

    page.Mark(0);
    page.OnEntryDelete();
    EXPECT_EQ(book.Names(), (std::vector<std::string>{"Dora", "Zeta"}));
    // The numbers close up after a deletion: the entry that had 001 now has 000.
    EXPECT_EQ(page.Rows()[0].cells[0], "  000");
    EXPECT_EQ(beeper.Count(), 0);
}

TEST_F(PhonebookPageTest, FindWalksBothWaysAndWraps)
{
    book.Put("Anna", "0301");
    book.Put("Bernd", "0402");
    book.Put("Clara", "0303");
    page.Reload();
    // The search starts at the row after the marked one and comes to the marked row last. It looks
    // for part of a name or of a number: "030" is found in rows 0 and 2, but not in "0402".
    // Without a hit the mark stays where it was.
    const struct {
        std::optional<int> start;
        std::string text;
        bool down;
        int marked;
    } cases[] = {
        {std::nullopt, "Clara", true, 2},
        {2, "030", true, 0},  // wraps from the last row
        {0, "030", false, 2}, // up, wraps from the first row
        {1, "Bernd", true, 1}, // the only hit is the marked row
        {1, "nobody", true, 1},
        {0, "lar", true, 2},
        {0, "clara", true, 0}, // case-sensitive
    };
    for (const auto &c : cases) {
        page.Mark(c.start);
        page.OnFindAgain(c.text, c.down);
        EXPECT_EQ(page.Marked(), c.marked) << c.text;
    }
}

TEST(PhonebookPrefix, OperationsChangeOnlyTheNumbersTheyAddress)
{
    // Operation 0 inserts text in numbers longer than the fourth value and shorter than the fifth:
    // with 2 and 6, "123" is changed, but "12" and "123456" are not. Operation 1 removes a
    // matching beginning unless nothing would be left. Operation 2 cuts the third value's count of
    // digits from numbers longer than the fourth value, so cutting 5 from "123" leaves an empty
    // number.
    const struct {
        PrefixRequest request;
        std::string number;
        std::string result;
    } cases[] = {
        {{0, "0", 0, 2, 6}, "12", "12"},
        {{0, "0", 0, 2, 6}, "123", "0123"},
        {{0, "0", 0, 2, 6}, "12345", "012345"},
        {{0, "0", 0, 2, 6}, "123456", "123456"},
        {{0, "99999", 0, 0, 30}, "12345678901234567890", "12345678901234567890"}, // beyond 24: kept
        {{1, "030", 0, 0, 0}, "0301234", "1234"},
        {{1, "030", 0, 0, 0}, "030", "030"},
        {{1, "030", 0, 0, 0}, "0401234", "0401234"},
        {{2, "", 1, 2, 0}, "123", "23"},
        {{2, "", 1, 2, 0}, "12", "12"},
        {{2, "", 1, 2, 0}, "1", "1"},
        {{2, "", 5, 2, 0}, "123", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ApplyPrefix(c.request, c.number), c.result) << c.request.operation << " " << c.number;
}

TEST_F(PhonebookPageTest, PrefixRewritesEveryEntryWithoutResorting)
{
    // The entries are put in against the alphabet on purpose. If the command sorted the book, "A"
    // would move to row 0.
    book.Put("B", "301");
    book.Put("A", "302");
    page.Reload();
    dialogs.prefix = PrefixRequest{0, "0", 0, 2, 6};
    page.OnNumberPrefix();
    EXPECT_EQ(page.Rows()[0].cells[2], "  0301");
    EXPECT_EQ(page.Rows()[1].cells[1], "  A");
    // No request means that the dialog was cancelled, so the number must not get a second "0".
    dialogs.prefix.reset();
    page.OnNumberPrefix();
    EXPECT_EQ(page.Rows()[0].cells[2], "  0301");
}

TEST_F(PhonebookPageTest, ANewEntryNeverReplacesOneOfABookWithGaps)
{
    // Read from a file with entries 1 and 2 only: index 2 (the count) is taken.
    for (int index : {1, 2}) {
        // The index is set by hand to leave 0 free. A new entry numbered by the count would get
        // index 2 and collide with the second record.
        auto entry = std::make_unique<CData_DialName>(index);
        entry->sName = "N" + std::to_string(index);
        book.list->Add(std::move(entry));
    }
    page.Reload();
    dialogs.answers = {{true, "Neu"}};
    page.OnEntryNew();
    EXPECT_EQ(book.Names(), (std::vector<std::string>{"N1", "N2", "Neu"}));

    // No editor for the new entry: it is taken out again, with the beep.
    dialogs.answers = {{std::nullopt, ""}};
    page.OnEntryNew();
    EXPECT_EQ(book.list->GetCount(), 3u);
    EXPECT_EQ(beeper.Count(), 1);
}
