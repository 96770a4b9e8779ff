// The main window with the editors the program registers: every tree item of every
// edition shows its own page, never the empty stand-in of an editor that is missing,
// and the marked row of a list page opens its editor.

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

#include "config/controls/repbar_list.h"
#include "config/editor/dlgp_lstdata.h"
#include "config/editor/object_editor_factory.h"
#include "config/editors/form_editor.h"
#include "config/editors/transfer_page.h"
#include "config/frame/command_dialogs.h"
#include "config/frame/ck97n_view.h"
#include "config/frame/left_view.h"
#include "config/frame/tree_items.h"
#include "config/program/program_editors.h"
#include "config/tests/app_fixture.h"
#include "config/tests/frame_fixture.h"
#include "data/all/cdata_all.h"
#include "data/cdata_lstdata.h"
#include "data/records/end_point_int.h"
#include "data/records/directories.h"
#include "data/records/global.h"
#include "platform/folders.h"
#include "ui/beeper.h"
#include "ui/dialog_runner.h"
#include "ui/tests/picture.h"

namespace {

// Stands in for the transfers so that the data exchange page can be registered and shown without a
// device: every command does nothing, and both settings calls report false.
class NoTransfers final : public editors::TransferCommands {
public:
    void OnFileRxCfg() override {}
    void OnFileRxDialInd() override {}
    void OnFileRxLcr() override {}
    void OnFileRxDialName() override {}
    void DoRxAws() override {}
    void DoTxCfg() override {}
    void OnFileTxDialInd() override {}
    void DoTxLcr() override {}
    void DoTxDialName() override {}
    void DoPinChange() override {}
    bool OpenLinkSettings() override { return false; }
    bool OpenServiceSettings() override { return false; }
    void BeepHand() override {}
};

// The program's main window with every editor it registers, on a new document.
struct ProgramWindow {
    // Members initialise in the order they are declared, so commands exists before its address
    // goes into the registration, and the registration has run before TestFrame builds the window.
    // The comma expressions put TestApp() ahead of MakeApp() and let a void call initialise the
    // bool.
    explicit ProgramWindow(Edition edition)
        : app((TestApp(), MakeApp(edition))),
          registered((RegisterProgramEditors({&app->Settings(), &commands, [] { return false; }, {}}), true)),
          test(*app)
    {
        // EXPECT and not ASSERT, because a fatal gtest assertion returns from its function and
        // cannot be used in a constructor.
        EXPECT_TRUE(test.frame.OnFileNew());
    }
    // Declared first and so destroyed last: the frame in test was built on *app and goes before
    // it.
    std::unique_ptr<CK97nApp> app;
    NoTransfers commands;
    bool registered; // the editors come before the window, as in the program
    TestFrame test;
};

// The marked row of a list page opens its editor, as the program registers them.
void EditFirstRow(CDlgP_LstData *page, ui::ScriptedDialogRunner &runner, std::uint32_t itemId) {
    // A page that is no list arrives here as null from the caller's dynamic_cast and is passed
    // over.
    if (!page || page->List().topLevelItemCount() == 0)
        return;
    QTreeWidgetItem *row = page->List().topLevelItem(0);
    if (row->data(0, Qt::UserRole).toUInt() == 0)
        return; // an empty list shows one empty row
    ui::CountingBeeper beeper;
    // The beeper lives on this stack frame, so the default is set back to null below, before the
    // function returns. The page's runner is set back in the same way.
    ui::SetDefaultBeeper(&beeper);
    page->SetDialogRunner(&runner);
    page->List().clearSelection();
    row->setSelected(true);
    // The runner is shared by every item of a test and its count keeps growing, so the check
    // compares with the count before the edit: exactly one dialog more, and no beep.
    const int runs = runner.Runs();
    runner.Queue(QDialog::Rejected);
    page->EditEntry();
    page->SetDialogRunner(nullptr);
    ui::SetDefaultBeeper(nullptr);
    EXPECT_EQ(runner.Runs(), runs + 1) << std::hex << itemId << " row " << row->data(0, Qt::UserRole).toUInt();
    EXPECT_EQ(beeper.Count(), 0) << std::hex << itemId;
}

// The name ends up in the test's name, the picture names and the name of the saved document, so it
// has to differ from edition to edition.
struct EditionCase {
    Edition edition;
    const char *name;
};

class ProgramPages : public ::testing::TestWithParam<EditionCase> {};

// Walks the tree twice, first on a new document and then on the same document saved and opened
// again, so that pages are also shown with data read from a file.
TEST_P(ProgramPages, EveryTreeItemShowsItsEditor) {
    ProgramWindow window(GetParam().edition);
    auto &app = window.app;
    auto &test = window.test;
    test.frame.show();
    QApplication::processEvents();

    // The stage keeps the pictures of the two rounds apart: item 0x8F000000 of edition cfg gives
    // pabxcfg_cfg_8f000000 and then pabxcfg_cfg_opened_8f000000.
    auto selectEveryItem = [&](const char *stage) {
        for (const TreeItem &item : TreeItemsFor(app->Context())) {
            if (item.id == 0)
                continue;
            // The page view made the page of the item's slot through the factory, not the stand-in.
            auto made = std::find_if(CK97nView::kPageIds.begin(), CK97nView::kPageIds.end(), [&](std::uint32_t id) {
                // A tree item's id need not be listed in kPageIds itself. The page id that shares
                // its slot is the one to ask the factory for.
                return CK97nView::SlotOf(id) == CK97nView::SlotOf(item.id);
            });
            ASSERT_NE(made, CK97nView::kPageIds.end()) << std::hex << item.id;
            // Made without a parent, so the unique_ptr is the owner and the page goes at the end
            // of the turn. The page view keeps its own.
            std::unique_ptr<QWidget> page(CreateObjectDialog(app->DataDoc(), *made, true, "", nullptr));
            EXPECT_NE(dynamic_cast<CDlgP *>(page.get()), nullptr)
                << GetParam().name << " " << std::hex << *made << " " << EditorClassName(*made);
            // Selecting in the tree has to carry over to the right pane, which is then asked for
            // its current id and page.
            ASSERT_TRUE(test.frame.GetLeftPane()->SelectId(item.id)) << std::hex << item.id;
            EXPECT_EQ(test.frame.GetRightPane()->GetCurId(), item.id);
            QApplication::processEvents();
            EditFirstRow(dynamic_cast<CDlgP_LstData *>(test.frame.GetRightPane()->GetCurPage()), test.runner, item.id);
            SavePicture(test.frame, std::string("pabxcfg_") + GetParam().name + stage +
                                        QString::number(item.id, 16).toStdString());
        }
    };
    selectEveryItem("_");

    // A saved document opens again under the same pages, which then show its data.
    std::string path = DataFile(std::string(GetParam().name) + ".lcr");
    test.chooser.Queue(path);
    ASSERT_TRUE(test.frame.OnFileSaveAs());
    ASSERT_TRUE(test.frame.OnFileNew());
    ASSERT_TRUE(test.frame.OnFileOpen(path));
    selectEveryItem("_opened_");
    ASSERT_TRUE(test.frame.OnFileSave());
    EXPECT_FALSE(test.frame.Document().IsModified());
    // Covers the whole test: neither making, opening nor saving the document, nor walking its
    // pages, may have raised a question.
    EXPECT_TRUE(test.prompter.Asked().empty());
}

// Shows that opening a document reaches a list page in both situations: while the page is on show,
// and while another page is on show and the list is selected afterwards.
TEST(ProgramDocument, AnOpenedDocumentShowsItsValuesOnThePages) {
    ProgramWindow window(Edition::Cfg);
    auto &app = window.app;
    auto &test = window.test;
    test.frame.show();
    auto *first = dynamic_cast<CData_EndPointInt *>(app->DataDoc().EndPointsInt().GetFirst());
    ASSERT_NE(first, nullptr);
    // A number that a new document does not hold, which the first count below confirms. Finding it
    // later therefore means that the row came from the file.
    first->sMsnInt = "99";
    const std::string path = DataFile("werte.lcr");
    test.chooser.Queue(path);
    ASSERT_TRUE(test.frame.OnFileSaveAs());
    ASSERT_TRUE(test.frame.OnFileNew());

    // Selects the internal subscribers' list and reads the third column of its rows. If the page
    // is no list the result is empty, so the counts that expect one "99" fail.
    auto shownNumbers = [&] {
        EXPECT_TRUE(test.frame.GetLeftPane()->SelectId(0x8F000000));
        auto *page = dynamic_cast<CDlgP_LstData *>(test.frame.GetRightPane()->GetCurPage());
        std::vector<std::string> numbers;
        for (int r = 0; page && r < page->List().topLevelItemCount(); ++r)
            numbers.push_back(page->List().topLevelItem(r)->text(2).trimmed().toStdString());
        return numbers;
    };
    std::vector<std::string> numbers = shownNumbers();
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), "99"), 0) << "a new document";
    ASSERT_TRUE(test.frame.OnFileOpen(path));
    numbers = shownNumbers();
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), "99"), 1) << "the page on show reloads";
    ASSERT_TRUE(test.frame.OnFileNew());
    // Moves to another page before opening, so the list is not on show when its data changes and
    // has to load on being selected again.
    ASSERT_TRUE(test.frame.GetLeftPane()->SelectId(0x02000000));
    ASSERT_TRUE(test.frame.OnFileOpen(path));
    numbers = shownNumbers();
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), "99"), 1) << "a page loads when shown";
}

// Text typed into the page has not reached the record when the command starts. The command must
// store it before it reloads the page, or the reload would bring back the old value.
TEST(ProgramCommands, ACommandThatChangesTheDataKeepsTheEditsOfThePageOnShow) {
    ProgramWindow window(Edition::Cfg);
    auto &app = window.app;
    auto &test = window.test;
    test.frame.show();
    ASSERT_TRUE(test.frame.GetLeftPane()->SelectId(0x03000000));
    auto *page = dynamic_cast<editors::FormPage *>(test.frame.GetRightPane()->GetCurPage());
    ASSERT_NE(page, nullptr);
    auto *edit = qobject_cast<QLineEdit *>(page->Form().Control(3024));
    ASSERT_NE(edit, nullptr);
    edit->setText(QStringLiteral("33"));
    // Answers the question the command asks. It has to be queued first, because trigger() runs the
    // command to its end.
    test.prompter.Queue(ui::Answer::Yes);
    test.frame.Action(CMainFrame::ID_CLR_MSN_INT)->trigger();
    EXPECT_EQ(edit->text(), QStringLiteral("33"));
    // The field alone could keep "33" if the page were simply not reloaded. The record holding 33
    // proves that the edit was stored.
    EXPECT_EQ(app->DataDoc().Global().iTimerCall, 33);
}

// Follows the send command from the file chooser through its dialog to the transfer, with a
// recorder in place of the real transfer.
TEST(ProgramCommands, SendDisplayTextsRunsTheDisplayTextList) {
    ProgramWindow window(Edition::DialName);
    auto &app = window.app;
    auto &test = window.test;
    std::vector<int> kinds;
    test.frame.SetDataTransfer([&kinds](int kind, int, int) {
        kinds.push_back(kind);
        return true;
    });
    std::string path = DataFile("texte.dis");
    // Prepares a display text file with a single entry. The chooser hands its path to the command
    // further down.
    auto text = std::make_unique<CData_Display>(0);
    text->sText = "Hallo";
    app->DataDoc().Displays().Add(std::move(text));
    CData::SetFileName(path);
    ASSERT_EQ(app->DataDoc().MoveFileDisplay(2), CData_All::FileResult::Done);

    QStringList buttons;
    // The callback reads the button captions while the dialog exists; after the command has run
    // there may be no dialog left to look at.
    test.runner.Queue(QDialog::Accepted, [&buttons](QDialog &dialog) {
        for (const QPushButton *button : dialog.findChildren<QPushButton *>())
            buttons << button->text();
    });
    test.chooser.Queue(path);
    test.frame.OnCommand(CMainFrame::ID_FILE_TX_DISPLAY);
    EXPECT_EQ(test.runner.Runs(), 1);
    EXPECT_TRUE(buttons.contains(QStringLiteral("Senden"))) << buttons.join(',').toStdString();
    // Comparing the whole vector checks two things at once: exactly one transfer was started, and
    // its kind was 11.
    EXPECT_EQ(kinds, std::vector<int>{11});
}

// Every command that reloads the page on show leaves the status bar counting the rows shown.
// Before it runs, one record goes from the list behind the page, so a count left from
// before the command is one too many.
struct CountRow {
    const char *name;
    Edition edition;
    std::uint32_t page;
    // Gets the window after the page has shown its first count. Taking the record away is part of
    // this function, because for an import it has to happen inside the dialog.
    std::function<void(ProgramWindow &)> command;
};

// Found by gtest through the argument's namespace. Without it a failing case would be printed as
// the raw bytes of the struct.
void PrintTo(const CountRow &row, std::ostream *os) { *os << row.name; }

class CountAfterReload : public ::testing::TestWithParam<CountRow> {};

// The page's id also finds its data. The cast is to a reference, so an id whose data is no list
// throws std::bad_cast instead of giving null.
CData_LstData &ListOf(ProgramWindow &window, std::uint32_t page) {
    return dynamic_cast<CData_LstData &>(*window.app->DataDoc().GetData(page));
}

// Needs a list with at least one record, since the result of GetFirst() is used unchecked. The
// test makes sure of that before it runs a command.
void RemoveFirstRecord(CData_LstData &list) { list.Remove(list.GetFirst()->GetId()); }

// A transfer as the program wires it: the job changes the data, then the page on show reloads.
void TransferHook(ProgramWindow &window, int command) {
    // The hook must be in place before OnCommand, which is what sets it off. It holds the window
    // by reference, and the frame that keeps it is part of that window.
    window.test.frame.SetCommandHook(command, [&window] { window.test.frame.GetRightPane()->ReloadPage(); });
    window.test.frame.OnCommand(command);
}

// Compares three numbers after the command: records in the list, rows on the page and the count in
// the status bar. With 10 records at first and one removed, the page must have 9 rows and the bar
// must read "Anzahl 9".
TEST_P(CountAfterReload, TheCountIsTheShownListsEntries) {
    const CountRow &row = GetParam();
    ProgramWindow window(row.edition);
    CMainFrame &frame = window.test.frame;
    frame.show();
    ASSERT_TRUE(frame.GetLeftPane()->SelectId(row.page));
    QApplication::processEvents();
    auto *page = dynamic_cast<CDlgP_LstData *>(frame.GetRightPane()->GetCurPage());
    ASSERT_NE(page, nullptr);
    const unsigned before = ListOf(window, row.page).GetCount();
    // More than one, so that a record is left after the removal. An emptied list shows one empty
    // row, and the row count would then be 1 against 0 records.
    ASSERT_GT(before, 1u);
    ASSERT_EQ(frame.PaneText().toStdString(), "Anzahl " + std::to_string(before));

    row.command(window);
    // Counted afresh and not taken as before minus one, because a new document brings back a list
    // of its own length.
    const unsigned now = ListOf(window, row.page).GetCount();
    EXPECT_EQ(page->List().topLevelItemCount(), static_cast<int>(now)) << "the page shows the list";
    EXPECT_EQ(frame.PaneText().toStdString(), "Anzahl " + std::to_string(now));
}

const CountRow kCountRows[] = {
    {"Read", Edition::DialInd, 0x9C000000, [](ProgramWindow &w) {
         RemoveFirstRecord(ListOf(w, 0x9C000000));
         TransferHook(w, CMainFrame::ID_FILE_RX_DIALIND);
     }},
    {"Send", Edition::DialInd, 0x9C000000, [](ProgramWindow &w) {
         RemoveFirstRecord(ListOf(w, 0x9C000000));
         TransferHook(w, CMainFrame::ID_FILE_TX_DIALIND);
     }},
    {"Import", Edition::DialInd, 0x9C000000, [](ProgramWindow &w) {
         // Puts a bare dialog in the place of the import's own. The record goes while that dialog
         // runs, so the command itself changes the data, as an import would.
         RegisterCommandDialog(CMainFrame::ID_FILE_IMPORT_DIALIND, [](CData_All &, QWidget *) { return new QDialog; });
         w.test.runner.Queue(QDialog::Accepted, [&w](QDialog &) { RemoveFirstRecord(ListOf(w, 0x9C000000)); });
         w.test.frame.OnCommand(CMainFrame::ID_FILE_IMPORT_DIALIND);
     }},
    {"Sort", Edition::DialInd, 0x9C000000, [](ProgramWindow &w) {
         RemoveFirstRecord(ListOf(w, 0x9C000000));
         w.test.frame.OnCommand(CMainFrame::ID_SORT_DIALIND);
     }},
    {"NewDocument", Edition::DialInd, 0x9C000000, [](ProgramWindow &w) {
         // The page shows a shorter list, so the new document's is longer.
         RemoveFirstRecord(ListOf(w, 0x9C000000));
         // Leaving the page and coming back makes it load the shortened list. With 10 records in a
         // new document it now counts 9, and the count has to rise to 10 after OnFileNew.
         ASSERT_TRUE(w.test.frame.GetLeftPane()->SelectId(0x71000000));
         ASSERT_TRUE(w.test.frame.GetLeftPane()->SelectId(0x9C000000));
         w.test.prompter.Queue(ui::Answer::No); // the save question
         ASSERT_TRUE(w.test.frame.OnFileNew());
     }},
    {"OpenedDocument", Edition::DialInd, 0x9C000000, [](ProgramWindow &w) {
         const std::string path = DataFile("kuerzer.lcr");
         // The file gets the shortened list: with 10 records in a new document it holds 9.
         // OnFileNew then brings the page back to 10 before the file is opened.
         RemoveFirstRecord(ListOf(w, 0x9C000000));
         w.test.chooser.Queue(path);
         ASSERT_TRUE(w.test.frame.OnFileSaveAs());
         ASSERT_TRUE(w.test.frame.OnFileNew());
         RemoveFirstRecord(ListOf(w, 0x9C000000));
         ASSERT_TRUE(w.test.frame.OnFileOpen(path));
     }},
    {"ClearInternalNumbers", Edition::Cfg, 0x8F000000, [](ProgramWindow &w) {
         RemoveFirstRecord(ListOf(w, 0x8F000000));
         w.test.prompter.Queue(ui::Answer::Yes);
         w.test.frame.OnCommand(CMainFrame::ID_CLR_MSN_INT);
     }},
};

// The generator turns the row's name into the end of the test's name. gtest requires these to be
// unique and free of blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(Commands, CountAfterReload, ::testing::ValuesIn(kCountRows),
                         [](const auto &info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Editions, ProgramPages,
                         ::testing::Values(EditionCase{Edition::Cfg, "cfg"}, EditionCase{Edition::DialInd, "dialind"},
                                           EditionCase{Edition::Aws, "aws"}, EditionCase{Edition::Lcr, "lcr"},
                                           EditionCase{Edition::DialName, "dialname"}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
