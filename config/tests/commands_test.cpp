/*
 * Tests the command tables and the way the main frame enables, shows and dispatches commands in
 * five editions. The table tests work on plain EditionSettings and State values and need no
 * window. The frame tests build an app, put a CMainFrame on top of it and compare the frame's
 * actions with the same Enabled rule that the table tests pin down. Prompts and file names come
 * from scripted fakes held by the fixture, so an answer has to be queued before the command that
 * asks for it. The frame keeps working on the app it was given, so the app is created first and
 * destroyed last.
 */
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>

#include "config/editor/object_editor_factory.h"
#include "config/frame/ck97n_view.h"
#include "config/frame/commands.h"
#include "config/frame/file_filter.h"
#include "config/frame/frame_command_target.h"
#include "config/frame/left_view.h"
#include "config/frame/main_frame.h"
#include "config/tests/app_fixture.h"
#include "data/records/global.h"
#include "ui/file_chooser.h"
#include "ui/prompter.h"
#include "ui/tests/picture.h"
#include "ui/tests/qt_app.h"

namespace {

using namespace command;

// All five flags are assigned, not just the matching one, so that a default of EditionSettings
// cannot leave a second edition switched on. Edition::Lcr gives m_fEditionLcr true and the other
// four false.
EditionSettings EditionOf(Edition edition) {
    EditionSettings e;
    e.m_fEditionCfg = edition == Edition::Cfg;
    e.m_fEditionDialInd = edition == Edition::DialInd;
    e.m_fEditionAws = edition == Edition::Aws;
    e.m_fEditionLcr = edition == Edition::Lcr;
    e.m_fEditionDialName = edition == Edition::DialName;
    return e;
}

// Builds the union of the toolbar and all menu entries; the set folds a command that appears in
// both into one id. The 0 entries that divide groups in a layout are no commands and have to go,
// or the caller would look up 0 with Find.
std::set<int> Reachable(const Layout &layout) {
    std::set<int> ids(layout.toolbar.begin(), layout.toolbar.end());
    for (const Menu &menu : layout.menus)
        ids.insert(menu.entries.begin(), menu.entries.end());
    ids.erase(0);
    return ids;
}

TEST(CommandTable, EveryEditionReachesTheCommandsItOwnsAndOnlyKnownOnes) {
    for (Edition edition : {Edition::Cfg, Edition::DialInd, Edition::Aws, Edition::Lcr, Edition::DialName}) {
        EditionSettings e = EditionOf(edition);
        std::set<int> reachable = Reachable(LayoutFor(e));
        // The two loops check opposite directions: whatever can be reached must be known to Find,
        // and whatever the edition owns must be both known and reachable. A command that is
        // reachable without being owned is accepted.
        for (int id : reachable)
            EXPECT_NE(Find(id), nullptr) << id;
        for (int id : OwnedCommands(e)) {
            EXPECT_NE(Find(id), nullptr) << id;
            EXPECT_TRUE(reachable.count(id)) << "edition " << static_cast<int>(edition) << " command " << id;
        }
    }
    // The call-by-call edition has the three menus of its resources and its two
    // transfers on the toolbar.
    Layout lcr = LayoutFor(EditionOf(Edition::Lcr));
    // An ASSERT, because the lines below index the three menus and must not run on a shorter list.
    ASSERT_EQ(lcr.menus.size(), 3u);
    EXPECT_EQ(lcr.menus[0].title, "&Datei");
    EXPECT_EQ(lcr.menus[1].title, "&Ansicht");
    EXPECT_EQ(lcr.menus[2].title, "&?");
    EXPECT_EQ(lcr.toolbar, (std::vector<int>{ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_FILE_RX_LCR,
                                             ID_FILE_TX_LCR, 0, ID_APP_ABOUT}));
    // The phone book's second menu holds the display-text import.
    Layout book = LayoutFor(EditionOf(Edition::DialName));
    const std::vector<int> &second = book.menus[1].entries;
    EXPECT_NE(std::find(second.begin(), second.end(), ID_FILE_IMPORT_DISPLAY), second.end());
    EXPECT_EQ(Shortcut(ID_FILE_NEW), "Ctrl+N");
    EXPECT_EQ(Shortcut(ID_PREV_PANE), "Shift+F6");
}

TEST(CommandTable, EnableRules) {
    // Every state starts from the defaults of State and changes only what its name says, so a row
    // that fails points at a single condition.
    State none;
    State hooked;
    hooked.hooked = true;
    State book;
    book.phoneBookShown = true;
    book.phoneBookEmpty = false;
    // phoneBookEmpty is not set here: the rows for this state rely on its default meaning an empty
    // book, which is why the state above has to clear it.
    State emptyBook;
    emptyBook.phoneBookShown = true;
    // Copied from the filled book, so it is full and not empty at once: New is refused while
    // Delete stays possible.
    State fullBook = book;
    fullBook.phoneBookFull = true;
    State connected;
    connected.svcOpenAtStart = true;
    connected.svcConnected = true;
    State mail;
    mail.mailProgram = true;
    // Differs from the connected state in one flag only. It shows that ID_SVC_DISCONNECT needs
    // svcOpenAtStart as well as svcConnected.
    State connectedWithoutOpenAtStart = connected;
    connectedWithoutOpenAtStart.svcOpenAtStart = false;
    struct {
        int id;
        // A reference, so a row sees the state as it is when the loop runs; the states are locals
        // of the test and outlive the table.
        const State &state;
        bool enabled;
    } cases[] = {
        {ID_FILE_RX_CFG, none, false},       {ID_FILE_RX_CFG, hooked, true},
        {ID_FILE_TX_DIALNAME, none, false},  {ID_FILE_TX_DISPLAY, hooked, true},
        {ID_FILE_IMPORT_DIALNAME, none, false},
        {ID_FILE_EXPORT_DIALNAME, none, true}, {ID_CLR_MSN_INT, none, true},
        {ID_ENTRY_NEW, none, false},         {ID_ENTRY_NEW, emptyBook, true},
        {ID_ENTRY_NEW, fullBook, false},     {ID_ENTRY_EDIT, emptyBook, false},
        {ID_ENTRY_EDIT, book, true},         {ID_ENTRY_DELETE, fullBook, true},
        {ID_ENTRY_FIND, emptyBook, false},   {ID_NUMBER_PREFIX, book, true},
        {ID_AREA_CODE, emptyBook, true},     {ID_AREA_CODE, none, false},
        {ID_SVC_DISCONNECT, none, false},    {ID_SVC_DISCONNECT, connected, true},
        {ID_SVC_DISCONNECT, connectedWithoutOpenAtStart, false},
        {ID_FILE_SEND_MAIL, none, false},    {ID_FILE_SEND_MAIL, mail, true},
        {12345, hooked, false},
    };
    // The last row uses an id that is in no table: it must come out disabled even with a hook
    // present, so an unknown command falls to the refusing side.
    for (const auto &c : cases)
        EXPECT_EQ(Enabled(c.id, c.state), c.enabled) << c.id;
}

// The prompter and the chooser are members because each frame refers to them: a test holds its
// frames as locals, which are gone before the fixture is destroyed.
class FrameCommands : public ::testing::Test {
protected:
    // Qt needs a QApplication before the first widget is constructed, so it is fetched before a
    // test can build a frame.
    void SetUp() override { TestApp(); }
    std::unique_ptr<CMainFrame> Frame(CK97nApp &app) { return std::make_unique<CMainFrame>(app, prompter, chooser); }
    // Compares the QAction itself and not its text. The search for menus below the menu bar is
    // recursive, so submenus count too, while an action that sits only on the toolbar gives false.
    static bool InMenus(CMainFrame &frame, int id) {
        for (QMenu *menu : frame.menuBar()->findChildren<QMenu *>())
            if (menu->actions().contains(frame.Action(id)))
                return true;
        return false;
    }
    ui::ScriptedPrompter prompter;
    ui::ScriptedFileChooser chooser;
};

TEST_F(FrameCommands, EveryOwnedCommandHasAnActionThatFollowsItsRule) {
    for (Edition edition : {Edition::Cfg, Edition::DialInd, Edition::Aws, Edition::Lcr, Edition::DialName}) {
        auto app = MakeApp(edition);
        auto frame = Frame(*app);
        frame->OnFileNew();
        frame->show();
        // The edition's number is part of the name, so the five pictures do not overwrite each
        // other.
        SavePicture(*frame, "pabxcfg_edition_" + std::to_string(static_cast<int>(edition)));
        for (int id : OwnedCommands(app->Edition())) {
            // The recent-file entry is left out, so this loop says nothing about its action or its
            // state.
            if (id == ID_FILE_MRU_FILE1)
                continue;
            ASSERT_NE(frame->Action(id), nullptr) << id;
            // The expected value is computed from the frame's own CommandState. This proves that
            // action and rule agree; whether the rule itself is right is settled by the
            // EnableRules test.
            EXPECT_EQ(frame->Action(id)->isEnabled(), Enabled(id, frame->CommandState(id))) << id;
        }
    }
}

// Qt shows a status tip as it stands, so a leftover access-key ampersand or second line would be
// visible to the user. The comparisons are exact and fail on either.
TEST_F(FrameCommands, PromptsAreTheTextBeforeTheLineBreakWithoutAccessKeys) {
    auto app = MakeApp(Edition::DialName);
    auto frame = Frame(*app);
    EXPECT_EQ(frame->Action(ID_FILE_RX_DIALNAME)->statusTip(), QStringLiteral("Telefonbuch Daten auslesen"));
    EXPECT_EQ(frame->Action(ID_FILE_RX_DIALNAME)->toolTip(), QStringLiteral("Telefonbuch Daten auslesen"));
    EXPECT_EQ(frame->Action(ID_ENTRY_NEW)->statusTip(), QStringLiteral("Eintrag Neu"));
    EXPECT_EQ(frame->Action(ID_AREA_CODE)->statusTip(), QStringLiteral("Ortsnetzkennzahl"));
}

TEST_F(FrameCommands, TransferCommandsWaitForTheirHook) {
    auto app = MakeApp(Edition::Cfg);
    auto frame = Frame(*app);
    EXPECT_FALSE(frame->Action(ID_FILE_RX_CFG)->isEnabled());
    int runs = 0;
    // Setting the hook must refresh the action at once, as no UpdateCommands call stands between
    // this line and the check. The trigger below depends on it, because Qt ignores a trigger on a
    // disabled action.
    frame->SetCommandHook(ID_FILE_RX_CFG, [&] { ++runs; });
    EXPECT_TRUE(frame->Action(ID_FILE_RX_CFG)->isEnabled());
    frame->Action(ID_FILE_RX_CFG)->trigger();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(frame->ToolBar()->actions().contains(frame->Action(ID_FILE_RX_CFG)));
    // An empty function takes the hook away again. OnCommand is then called directly, since a
    // trigger on the greyed action would do nothing and would not show that the frame itself
    // ignores the command; runs stays at 1.
    frame->SetCommandHook(ID_FILE_RX_CFG, {});
    frame->OnCommand(ID_FILE_RX_CFG);
    EXPECT_EQ(runs, 1);
}

TEST_F(FrameCommands, ViewCommandsToggleTheBarsAndF6MovesTheFocus) {
    auto app = MakeApp(Edition::Cfg);
    auto frame = Frame(*app);
    // A child of a hidden window is never visible in Qt. Without this call the checks that the
    // bars are gone would pass even if nothing had been toggled.
    frame->show();
    frame->UpdateCommands();
    EXPECT_TRUE(frame->Action(ID_VIEW_TOOLBAR)->isChecked());
    frame->Action(ID_VIEW_TOOLBAR)->trigger();
    EXPECT_FALSE(frame->ToolBar()->isVisible());
    // The check mark has to follow the toggle without a further UpdateCommands.
    EXPECT_FALSE(frame->Action(ID_VIEW_TOOLBAR)->isChecked());
    frame->Action(ID_VIEW_STATUS_BAR)->trigger();
    EXPECT_FALSE(frame->statusBar()->isVisible());
    EXPECT_EQ(frame->Action(ID_NEXT_PANE)->shortcut(), QKeySequence(Qt::Key_F6));
}

TEST_F(FrameCommands, DisplayImportOnlyWithTheAccessCodeInThePhoneBookEdition) {
    auto locked = MakeApp(Edition::DialName);
    // Written before the frame is built: the menus are examined on a new frame for each setting,
    // not on one that sees the setting change. With 0 the import stays out of the menus, with
    // kDefaultAccessCode it appears.
    locked->Settings().m_iDispImp = 0;
    EXPECT_FALSE(InMenus(*Frame(*locked), ID_FILE_IMPORT_DISPLAY));
    auto unlocked = MakeApp(Edition::DialName);
    unlocked->Settings().m_iDispImp = CK97nApp::kDefaultAccessCode;
    EXPECT_TRUE(InMenus(*Frame(*unlocked), ID_FILE_IMPORT_DISPLAY));
    // The command itself stays.
    EXPECT_NE(Frame(*locked)->Action(ID_FILE_IMPORT_DISPLAY), nullptr);
}

// The phone-book page as far as the frame sees it: it takes the entry commands.
class CommandPage : public CDlgP, public FrameCommandTarget {
public:
    using CDlgP::CDlgP;
    void OnFrameCommand(int commandId) override { received.push_back(commandId); }
    // Static because the frame creates the page through the registered factory and the test has no
    // pointer to it. The list therefore outlives a page and has to be cleared before use.
    static inline std::vector<int> received;
};

TEST_F(FrameCommands, EntryCommandsGoToTheShownPhoneBookByItsFillState) {
    // Registered before the frame makes its pages, so that the phone-book page is a CommandPage.
    // The factory captures nothing and so holds no reference to this test.
    RegisterEditor("CDlg_LstData_DialName", [](CData_All &, std::uint32_t id, const std::string &, QWidget *parent) {
        return new CommandPage(id, parent);
    });
    CommandPage::received.clear();
    auto app = MakeApp(Edition::DialName);
    auto frame = Frame(*app);
    frame->OnFileNew();
    // The rest only means something while the phone-book page is current, hence an ASSERT.
    ASSERT_EQ(frame->GetRightPane()->GetCurId(), 0xA3000000u);
    frame->UpdateCommands();
    EXPECT_TRUE(frame->Action(ID_ENTRY_NEW)->isEnabled());
    EXPECT_TRUE(frame->Action(ID_AREA_CODE)->isEnabled());
    EXPECT_FALSE(frame->Action(ID_ENTRY_EDIT)->isEnabled()) << "the book is empty";
    frame->Action(ID_ENTRY_NEW)->trigger();
    EXPECT_EQ(CommandPage::received, (std::vector<int>{ID_ENTRY_NEW}));

    // Filling the book turns the rules round: New goes grey and Delete becomes available.
    // OnCommand refreshes the actions itself, with no UpdateCommands in between.
    frame->OnCommand(ID_FILE_DIALNAME_TEST); // a full book
    EXPECT_FALSE(frame->Action(ID_ENTRY_NEW)->isEnabled());
    EXPECT_TRUE(frame->Action(ID_ENTRY_DELETE)->isEnabled());
    frame->OnCommand(ID_NUMBER_PREFIX);
    EXPECT_EQ(CommandPage::received, (std::vector<int>{ID_ENTRY_NEW, ID_NUMBER_PREFIX}));

    // Leaving the phone-book page greys all six entry commands, although the book behind it is
    // still full.
    ASSERT_TRUE(frame->GetLeftPane()->SelectId(0x71000000));
    for (int id : {ID_ENTRY_NEW, ID_ENTRY_EDIT, ID_ENTRY_DELETE, ID_ENTRY_FIND, ID_AREA_CODE, ID_NUMBER_PREFIX})
        EXPECT_FALSE(frame->Action(id)->isEnabled()) << id;
    // Sent past the greyed action straight to the frame: the page that is no longer shown must not
    // receive it, so the count stays at the two earlier commands.
    frame->OnCommand(ID_ENTRY_EDIT);
    EXPECT_EQ(CommandPage::received.size(), 2u);
}

TEST_F(FrameCommands, DocumentStringOfEachEdition) {
    struct {
        Edition edition;
        const char *title;
        const char *filter;
    } cases[] = {
        {Edition::Cfg, "Neu", "Konfiguration (*.tkk)"},
        {Edition::Lcr, "Neu", "Konfiguration (*.lcr)"},
        {Edition::DialName, "Neu", "Telefonbuch (*.tbu)"},
        {Edition::DialInd, "Neu", "Kurzwahl (*.kwl)"},
        {Edition::Aws, "Neu", "Rufnummern (*.rwl)"},
    };
    for (const auto &c : cases) {
        auto app = MakeApp(c.edition);
        EXPECT_EQ(app->GetDocTypeName(), c.title);
        // Searched for as a part, because text 120 holds more than the filter.
        EXPECT_NE(app->Texts().text(120).find(c.filter), std::string::npos) << c.filter;
    }
    // The app is a temporary that dies at the end of this statement, so the result has to own its
    // strings for the checks below.
    const DesktopDocument lcr = DocumentType(MakeApp(Edition::Lcr)->Texts());
    EXPECT_EQ(lcr.typeId, "Pabxcfg.Dokument");
    EXPECT_EQ(lcr.extension, "lcr");
    EXPECT_EQ(lcr.name, "Konfiguration");
    EXPECT_EQ(DocumentType(MakeApp(Edition::DialName)->Texts()).typeId, "Pabxcfg.Telefonbuch");
}

// Send by mail, with PATH set to a folder that holds a stand-in xdg-email or not.
class SendMail : public FrameCommands {
protected:
    // PATH is replaced as a whole, so an xdg-email installed on the machine cannot be found. The
    // two cases use separate folders; otherwise a script written earlier would still be there when
    // none should be.
    void PathWithMailProgram(bool present) {
        const std::filesystem::path folder = std::filesystem::current_path() / (present ? "mail-bin" : "empty-bin");
        std::filesystem::create_directories(folder);
        if (present) {
            std::ofstream(folder / "xdg-email") << "#!/bin/sh\nexit 0\n";
            // A newly written file has no execute permission and would not count as a program. The
            // stream above is a temporary, so the script is already closed here.
            std::filesystem::permissions(folder / "xdg-email", std::filesystem::perms::owner_all);
        }
        ::setenv("PATH", folder.c_str(), 1);
    }
    // The environment belongs to the whole process; without this, later tests would run with the
    // changed PATH.
    void TearDown() override { ::setenv("PATH", savedPath.c_str(), 1); }
    // Puts a recorder in place of the program start, so no process runs. Only the file name of the
    // program is kept, which makes the expected text independent of the working folder; at()
    // throws if fewer than two arguments arrive.
    void RecordMails(CMainFrame &frame) {
        frame.SetToolStarter([this](const std::string &program, const std::vector<std::string> &arguments) {
            mails.push_back(std::filesystem::path(program).filename().string() + " " + arguments.at(0) + " " +
                            arguments.at(1));
            return true;
        });
    }
    // Initialized when the fixture is constructed, before a test can change PATH. getenv returns
    // null for an unset variable, and a std::string must not be built from null.
    std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    std::vector<std::string> mails;
};

TEST_F(SendMail, IsGreyedWithoutTheDesktopsMailProgram) {
    auto app = MakeApp(Edition::Lcr);
    auto frame = Frame(*app);
    // The entry is in the menu before a mail program is present: it is greyed, not hidden.
    EXPECT_TRUE(InMenus(*frame, ID_FILE_SEND_MAIL));
    PathWithMailProgram(false);
    // A change of PATH sends no signal to the frame, so the state is refreshed by hand after each
    // switch.
    frame->UpdateCommands();
    EXPECT_FALSE(frame->Action(ID_FILE_SEND_MAIL)->isEnabled());
    PathWithMailProgram(true);
    frame->UpdateCommands();
    EXPECT_TRUE(frame->Action(ID_FILE_SEND_MAIL)->isEnabled());
}

TEST_F(SendMail, AttachesTheSavedDocumentAfterTheSaveQuestion) {
    PathWithMailProgram(true);
    auto app = MakeApp(Edition::Cfg);
    auto frame = Frame(*app);
    RecordMails(*frame);
    frame->OnFileNew();
    // A new document gets its file first; cancelling that sends nothing.
    frame->OnCommand(ID_FILE_SEND_MAIL);
    EXPECT_TRUE(mails.empty());
    const std::string path = DataFile("anlage.tkk");
    chooser.Queue(path);
    frame->OnCommand(ID_FILE_SEND_MAIL);
    // The mail is recorded only after the save, so its path is the one the chooser returned.
    EXPECT_EQ(mails, std::vector<std::string>{"xdg-email --attach " + path});
    EXPECT_TRUE(std::filesystem::exists(path));

    // A changed document is saved on Yes, and the mail carries the saved state.
    app->DataDoc().Global().iTimerCall = 44;
    // Nothing marked the document as changed: writing 44 into the record is enough for the frame
    // to ask.
    prompter.Queue(ui::Answer::Yes);
    frame->OnCommand(ID_FILE_SEND_MAIL);
    // One question in total, so neither of the two earlier sends asked whether to save.
    ASSERT_EQ(prompter.Asked().size(), 1u);
    EXPECT_NE(prompter.Asked()[0].text.find("speichern?"), std::string::npos) << prompter.Asked()[0].text;
    EXPECT_EQ(mails.size(), 2u);
    EXPECT_FALSE(frame->Document().IsModified());
    // Cancel keeps the mail unsent.
    app->DataDoc().Global().iTimerCall = 45;
    prompter.Queue(ui::Answer::Cancel);
    frame->OnCommand(ID_FILE_SEND_MAIL);
    EXPECT_EQ(mails.size(), 2u);
}

} // namespace
