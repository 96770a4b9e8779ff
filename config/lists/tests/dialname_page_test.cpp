// The phone book page in its window: the context menu, the new-entry loop through the
// factory's editor, find through the find box, delete, the area code and the prefix.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QContextMenuEvent>
#include <QTimer>
#include <QTreeWidgetItem>

#include "config/controls/repbar_list.h"
#include "config/editors/control_form.h"
#include "config/lists/dialname_page.h"
#include "config/lists/number_prefix_dialog.h"
#include "config/lists/tests/list_fixture.h"
#include "data/object_id.h"
#include "data/records/directories.h"
#include "data/trace.h"
#include "ui/tests/picture.h"

using namespace listtest;
using Logic = editors::PhonebookPageLogic;

namespace {

// Gives the tests a way to fill the book, open its page, read what the rows show and script the
// modal dialogs. The scripted steps run later, when the runner reaches them.
class DialNamePage : public ListPageTest {
protected:
    void Put(const std::string &name, const std::string &number)
    {
        // The current count serves as the index of the new entry. Sorting after each addition
        // keeps the book in name order, whatever the order of the calls.
        auto entry = std::make_unique<CData_DialName>(static_cast<int>(data.DialName().GetCount()));
        entry->sName = name;
        entry->sMsnExt = number;
        data.DialName().Add(std::move(entry));
        data.Sort_DialName();
    }
    CDlg_LstData_DialName &Book()
    {
        auto *page = dynamic_cast<CDlg_LstData_DialName *>(Page(ObjectId::ListOf(ObjType::DialName)));
        EXPECT_NE(page, nullptr);
        return *page;
    }
    std::vector<std::string> Column(CDlg_LstData_DialName &page, int column)
    {
        std::vector<std::string> texts;
        for (const ShownRow &row : ShownRows(page))
            texts.push_back(row.cells[column]);
        return texts;
    }
    static std::optional<int> Selected(CDlg_LstData_DialName &page)
    {
        // No selection is kept apart from row 0, which is a valid answer.
        const QList<QTreeWidgetItem *> items = page.List().selectedItems();
        if (items.isEmpty())
            return std::nullopt;
        return page.List().indexOfTopLevelItem(items.front());
    }
    // The entry the factory's editor was made for gets this name and number.
    std::function<void(QDialog &)> Fill(FakeEditors &editors, std::string name, std::string number)
    {
        // The entry is looked up when the dialog runs, not when the step is queued, so back() is
        // the one the open editor was made for. The editors object is held by reference and must
        // outlive the queued step.
        return [this, &editors, name, number](QDialog &) {
            auto &entry = dynamic_cast<CData_DialName &>(*data.GetData(editors.madeFor.back()));
            entry.sName = name;
            entry.sMsnExt = number;
        };
    }
    // The prefix dialog takes these values and OK.
    static std::function<void(QDialog &)> Prefix(editors::PrefixRequest request)
    {
        return [request](QDialog &dialog) {
            auto &prefix = dynamic_cast<lists::CDlg_MsnPrefix &>(dialog);
            prefix.Logic().m_iOperation = request.operation;
            prefix.Logic().m_sPrefix = request.prefix;
            prefix.Logic().m_sDeleteCount = std::to_string(request.deleteCount);
            prefix.Logic().m_sLongerThan = std::to_string(request.longerThan);
            prefix.Logic().m_sShorterThan = std::to_string(request.shorterThan);
            // Load() carries the fields into the controls; setting the fields alone would leave
            // the controls with their old values when the dialog is accepted.
            prefix.Form().Load();
            prefix.accept();
        };
    }
};

} // namespace

// Checks the menu at three sizes of the book. An empty book allows only a new entry and the area
// code, and at 1000 entries only the new entry is greyed.
TEST_F(DialNamePage, TheContextMenuGreysWhatTheBookCannotDo)
{
    const char *texts[] = {"Eintrag &Neu",    "Eintrag &Bearbeiten", "Eintrag &Löschen",
                           "Eintrag &Suchen", "&Ortsnetzkennzahl",   "&Rufnummern Prefix"};
    const struct {
        int entries;
        bool enabled[6];
    } cases[] = {
        {0, {true, false, false, false, true, false}},
        {3, {true, true, true, true, true, true}},
        {1000, {false, true, true, true, true, true}},
    };
    for (const auto &c : cases) {
        // The cases share one book, which only grows: the second adds 3 entries and the third
        // another 997. That is why they must stand in ascending order.
        while (static_cast<int>(data.DialName().GetCount()) < c.entries) {
            auto entry = std::make_unique<CData_DialName>(static_cast<int>(data.DialName().GetCount()));
            entry->sName = "Name " + std::to_string(data.DialName().GetCount());
            entry->sMsnExt = "0301";
            data.DialName().Add(std::move(entry));
        }
        CDlg_LstData_DialName &page = Book();
        std::unique_ptr<QMenu> menu = page.ContextMenu();
        ASSERT_EQ(menu->actions().size(), 6);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(menu->actions()[i]->text(), QString::fromUtf8(texts[i]));
            EXPECT_EQ(menu->actions()[i]->isEnabled(), c.enabled[i]) << c.entries << " " << texts[i];
        }
        if (c.entries == 3)
            SavePicture(page, "list_page_dialname_entries");
    }
}

TEST_F(DialNamePage, ARightClickOnTheListOpensTheMenu)
{
    CDlg_LstData_DialName &page = Book();
    int items = 0;
    // The timer is set before the click because sending the event does not return while the menu
    // is open. The callback runs inside the menu's event loop, counts the actions and closes it.
    QTimer::singleShot(0, [&] {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            items = static_cast<int>(popup->actions().size());
            popup->close();
        }
    });
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(30, 30), page.List().viewport()->mapToGlobal(QPoint(30, 30)));
    QApplication::sendEvent(page.List().viewport(), &click);
    EXPECT_EQ(items, 6);
}

// Follows the loop behind the new-entry command: each accepted editor leads to the next one, and a
// cancelled one ends it.
TEST_F(DialNamePage, NewEntriesOpenOneAfterAnotherAndAppearSortedAtOnce)
{
    Put("Maier", "0301");
    CDlg_LstData_DialName &page = Book();
    FakeEditors editors;
    editors.Register("CDlg_DialName");
    std::vector<std::string> shownDuringSecond;
    // The first argument is the dialog's result, 1 for OK and 0 for Cancel; the second acts on the
    // dialog before that.
    runner.Queue(1, Fill(editors, "Zander", "0402"));
    runner.Queue(1, [&](QDialog &dialog) {
        // Reading the rows while the second editor is open shows that the first entry was already
        // sorted in, and that the entry still being edited is not yet visible.
        shownDuringSecond = Column(page, 1);
        Fill(editors, "Albers", "0503")(dialog);
    });
    runner.Queue(0);
    page.ContextMenu()->actions()[0]->trigger();
    // Two accepted editors and the cancelled one make three runs.
    EXPECT_EQ(runner.Runs(), 3);
    EXPECT_EQ(shownDuringSecond, (std::vector<std::string>{"  Maier", "  Zander"}));
    EXPECT_EQ(Column(page, 1), (std::vector<std::string>{"  Albers", "  Maier", "  Zander"}));
    EXPECT_EQ(Column(page, 2), (std::vector<std::string>{"  0503", "  0301", "  0402"}));
    EXPECT_EQ(data.DialName().GetCount(), 3u); // the cancelled one is gone
    EXPECT_EQ(pane, "Anzahl 3");

    // Editing a name moves the entry; the rows follow at once.
    page.List().topLevelItem(0)->setSelected(true);
    runner.Queue(1, Fill(editors, "Zeta", "0503"));
    page.EditEntry();
    // The three new entries had an empty caption. The edited one shows "000" because Albers had
    // been sorted to position 0.
    EXPECT_EQ(editors.captions, (std::vector<std::string>{"", "", "", "000"}));
    EXPECT_EQ(Column(page, 1), (std::vector<std::string>{"  Maier", "  Zander", "  Zeta"}));
    // The entry had index 0 before the edit and now has 2, so ids follow the sort order and an id
    // kept from before a sort may name another entry.
    EXPECT_EQ(ShownRows(page)[2].id, ObjectId::MakeEntry(ObjType::DialName, 2));
}

// The searches build on each other, since each starts from the row the previous one marked.
TEST_F(DialNamePage, TheFindBoxMarksTheNextHitUntilItEnds)
{
    Put("Anna", "0301");
    Put("Bernd", "0402");
    Put("Carla", "0503");
    CDlg_LstData_DialName &page = Book();
    std::vector<std::string> traces;
    data::TraceObserver observer(
        [&](std::string_view tag, std::string_view text) { traces.push_back(std::string(tag) + " " + std::string(text)); });

    page.OnCommand(Logic::kFindAgain); // no box yet: nothing
    EXPECT_FALSE(Selected(page));
    page.OnCommand(Logic::kEntryFind);
    lists::CDlg_Find *box = page.FindBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    SavePicture(*box, "find_box_over_phonebook");

    // Direction 1 searches down and 0 up, and both wrap around. From Bernd, "Anna" is reached past
    // the end; from Anna, "05" is reached upwards in Carla's number. "anna" differs in case, finds
    // nothing and leaves row 2 marked.
    const struct {
        const char *text;
        int direction;
        int marked;
    } steps[] = {{"er", 1, 1}, {"Anna", 1, 0}, {"05", 0, 2}, {"anna", 1, 2}};
    for (const auto &step : steps) {
        box->Logic().m_sText = step.text;
        box->Logic().m_iDirection = step.direction;
        // The fields were set directly, so the controls must be loaded before the search.
        box->Form().Load();
        box->OnFindNext();
        EXPECT_EQ(Selected(page), step.marked) << step.text;
    }
    page.OnCommand(Logic::kEntryFind); // shows the same box again
    EXPECT_EQ(page.FindBox(), box);

    box->reject();
    EXPECT_EQ(page.FindBox(), nullptr);
    // The page forgets the box at once, but the widget is deleted later. No event loop runs here,
    // so the pending deletion is carried out by hand; the box pointer must not be used after it.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_GE(traces.size(), 2u);
    // The first trace comes from the call made before there was a box, so that command is traced
    // even when it does nothing.
    EXPECT_EQ(traces.front(), "CDlg_LstData_DialName OnFindAgain()");
    EXPECT_EQ(traces.back(), "CDlg_LstData_DialName OnFindEnd()");
}

// Runs several commands on one book, each step relying on the entries and the beep count left by
// the one before.
TEST_F(DialNamePage, DeleteAreaCodeAndNumberPrefix)
{
    Put("Anna", "301");
    Put("Bernd", "1234567");
    CDlg_LstData_DialName &page = Book();

    page.OnCommand(Logic::kEntryDelete);
    EXPECT_EQ(beeper.Count(), 1); // nothing marked
    page.List().topLevelItem(0)->setSelected(true);
    page.OnCommand(Logic::kEntryDelete);
    EXPECT_EQ(Column(page, 1), (std::vector<std::string>{"  Bernd"}));
    // Bernd moves up from index 1 to 0 once Anna is deleted, so the remaining entries are
    // renumbered.
    EXPECT_EQ(ShownRows(page)[0].id, ObjectId::MakeEntry(ObjType::DialName, 0));

    FakeEditors editors;
    // Without an editor for the class the command only beeps, which brings the count to 2. Once
    // one is registered, the same command opens it.
    FakeEditors::RegisterNone("CDlg_DialNameGlobal");
    page.OnCommand(Logic::kAreaCode);
    EXPECT_EQ(beeper.Count(), 2);
    editors.Register("CDlg_DialNameGlobal");
    runner.Queue(1);
    page.OnCommand(Logic::kAreaCode);
    EXPECT_EQ(editors.madeFor, (std::vector<std::uint32_t>{ObjectId::Make(ObjType::DialNameGlobal)}));

    Put("Carl", "12");
    page.MoveDialog(2);
    runner.Queue(0); // Cancel changes nothing
    // This goes through the frame's interface, while the later calls use OnCommand() directly;
    // both take the same command id.
    static_cast<FrameCommandTarget &>(page).OnFrameCommand(Logic::kNumberPrefix);
    EXPECT_EQ(Column(page, 2), (std::vector<std::string>{"  1234567", "  12"}));
    // Both bounds are exclusive: "1234567" has 7 digits and is not shorter than 6, and "12" has 2
    // and is not longer than 2. Neither gets the prefix.
    runner.Queue(1, Prefix({0, "0", 0, 2, 6}));
    page.OnCommand(Logic::kNumberPrefix);
    EXPECT_EQ(Column(page, 2), (std::vector<std::string>{"  1234567", "  12"}));
    // Now 7 lies between 6 and 9, so the longer number gets its "0", while "12" is still too
    // short.
    runner.Queue(1, Prefix({0, "0", 0, 6, 9}));
    page.OnCommand(Logic::kNumberPrefix);
    EXPECT_EQ(Column(page, 2), (std::vector<std::string>{"  01234567", "  12"}));
    // Deleting four digits turns "01234567" into "4567". Only the lower bound counts for this
    // operation: the upper bound of 0 excludes nothing, and "12" is kept because it is not longer
    // than 2.
    runner.Queue(1, Prefix({2, "", 4, 2, 0}));
    page.OnCommand(Logic::kNumberPrefix);
    EXPECT_EQ(Column(page, 2), (std::vector<std::string>{"  4567", "  12"}));
}
