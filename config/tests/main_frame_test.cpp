/*
 * Drives the main window as a user would: new, open, save, drop, tree selection and the about
 * dialog. A selection in the left tree has to bring up the page with the same id on the right, and
 * list pages write their count into the status pane. Questions, file choosers and dialogs are
 * answered from queues filled before the action that needs them. The application object is made
 * first and outlives the frame. Some tests also save pictures of what they show.
 */
#include <QApplication>
#include <QDialog>
#include <QDropEvent>
#include <QMimeData>
#include <QPixmap>
#include <QScreen>

#include <filesystem>
#include <gtest/gtest.h>

#include "config/editor/dlgp_lstdata.h"
#include "config/frame/ck97n_view.h"
#include "config/frame/left_view.h"
#include "config/frame/main_frame.h"
#include "config/frame/tree_items.h"
#include "config/tests/app_fixture.h"
#include "config/tests/frame_fixture.h"
#include "platform/folders.h"
#include "ui/dialog_runner.h"
#include "ui/file_chooser.h"
#include "ui/prompter.h"
#include "ui/tests/picture.h"
#include "ui/tests/qt_app.h"

namespace {

TEST(MainFrame, StartsSelectsEveryTreeItemAndSaves) {
    TestApp();
    auto app = MakeApp();
    ui::ScriptedPrompter prompter;
    ui::ScriptedFileChooser chooser;
    CMainFrame frame(*app, prompter, chooser);
    ASSERT_TRUE(frame.OnFileNew());
    frame.show();
    QApplication::processEvents();
    // A new document selects a first page by itself, and tree and right pane must agree on it.
    EXPECT_EQ(frame.GetLeftPane()->GetSelectedId(), 0x02000000u);
    EXPECT_EQ(frame.GetRightPane()->GetCurId(), 0x02000000u);
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Neu - Zelko Voxlin ISDN"));
    SavePicture(frame, "pabxcfg_main");

    for (const TreeItem &item : TreeItemsFor(app->Context())) {
        if (item.id == 0)
            continue;
        // Stops the test on failure, as the checks below would otherwise look at the page of the
        // previous item.
        ASSERT_TRUE(frame.GetLeftPane()->SelectId(item.id)) << std::hex << item.id;
        EXPECT_EQ(frame.GetRightPane()->GetCurId(), item.id);
        QApplication::processEvents();
        // List pages show their count, the other pages clear it.
        bool listPage = dynamic_cast<CDlgP_LstData *>(frame.GetRightPane()->GetCurPage()) != nullptr;
        EXPECT_EQ(frame.PaneText().startsWith("Anzahl "), listPage) << std::hex << item.id;
        // Together with the line above, this catches a count left over from a list page shown
        // before.
        EXPECT_EQ(frame.PaneText().isEmpty(), !listPage) << std::hex << item.id;
        SavePicture(frame, "pabxcfg_page_" + QString::number(item.id, 16).toStdString());
    }
    ASSERT_NE(frame.Action(CMainFrame::ID_FILE_SAVE), nullptr);
    ASSERT_NE(frame.Action(CMainFrame::ID_CLR_MSN_INT), nullptr);

    std::string path = DataFile("fenster.lcr");
    // Queued before the trigger: the new document has no path yet, so saving has to ask for one.
    chooser.Queue(path);
    frame.Action(CMainFrame::ID_FILE_SAVE)->trigger();
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("fenster.lcr - Zelko Voxlin ISDN"));
    EXPECT_TRUE(frame.OnFileOpen(path));
    EXPECT_FALSE(frame.OnFileOpen(path + ".fehlt"));
    // Just the failed open has said something; the save and the good open were silent.
    EXPECT_EQ(prompter.Asked().size(), 1u);
    // The failed open must leave the document with the path it had.
    EXPECT_EQ(frame.Document().PathName(), path);
}

TEST(MainFrame, AFirstStartShowsEveryPageWholeWithinTheScreen) {
    TestApp();
    auto app = MakeApp();
    app->Profile().removeSection("Screen"); // no placement stored by an earlier run
    TestFrame test(*app);
    CMainFrame &frame = test.frame;
    ASSERT_TRUE(frame.OnFileNew());
    frame.show();
    QApplication::processEvents();
    EXPECT_GE(frame.width(), frame.minimumWidth());
    EXPECT_GE(frame.height(), frame.minimumHeight());
    // Available geometry leaves out task bars and the like, so it is the space a window can really
    // fill.
    const QSize screen = frame.screen()->availableGeometry().size();
    // A direction in which the window reached the screen's edge may still scroll.
    const bool roomAcross = frame.width() < screen.width() - 60;
    // A window within 60 pixels of the screen height counts as having reached the edge. On 1000
    // usable pixels, a height of 939 still counts as room and 940 does not.
    const bool roomDown = frame.height() < screen.height() - 60;
    for (const TreeItem &item : TreeItemsFor(app->Context())) {
        if (item.id == 0)
            continue;
        ASSERT_TRUE(frame.GetLeftPane()->SelectId(item.id)) << std::hex << item.id;
        QApplication::processEvents();
        // The two directions are checked apart, so a screen that is too low does not excuse
        // scrolling sideways.
        if (roomAcross) {
            EXPECT_FALSE(frame.GetRightPane()->Scrolls(Qt::Horizontal)) << std::hex << item.id;
        }
        if (roomDown) {
            EXPECT_FALSE(frame.GetRightPane()->Scrolls(Qt::Vertical)) << std::hex << item.id;
        }
    }
}

TEST(MainFrame, AStoredPlacementHoldsAboveTheMinimumSize) {
    TestApp();
    // The first size is one a user might keep, the second is far too small for the window.
    for (const QSize stored : {QSize(900, 640), QSize(100, 80)}) {
        auto app = MakeApp();
        app->Profile().writeInt("Screen", "DX", stored.width());
        app->Profile().writeInt("Screen", "DY", stored.height());
        // The application has already been made, so the values go into its settings as well as
        // into the profile.
        app->Settings().m_iScreenDX = stored.width();
        app->Settings().m_iScreenDY = stored.height();
        TestFrame test(*app);
        // expandedTo takes the larger value in each direction, so a minimum of 800 x 600 would
        // turn 100 x 80 into 800 x 600.
        EXPECT_EQ(test.frame.size(), stored.expandedTo(test.frame.minimumSize()));
    }
}

TEST(MainFrame, TheUnattendedRunShowsNoPage) {
    TestApp();
    CommandLine line;
    line.dau = true;
    auto app = MakeApp(Edition::Cfg, line);
    ui::ScriptedPrompter prompter;
    ui::ScriptedFileChooser chooser;
    CMainFrame frame(*app, prompter, chooser);
    ASSERT_TRUE(frame.OnFileNew());
    // Id 0 with a null page stands for an empty right pane, so callers must expect null from
    // GetCurPage.
    EXPECT_EQ(frame.GetRightPane()->GetCurId(), 0u);
    EXPECT_EQ(frame.GetRightPane()->GetCurPage(), nullptr);
}

TEST(MainFrame, TheFocusStaysInTheTreeWhenAListPageIsShown) {
    // The generic list page has to be known before the selection, or the cast below would find no
    // such page.
    RegisterGenericListPage();
    auto app = MakeApp();
    TestFrame test(*app);
    ASSERT_TRUE(test.frame.OnFileNew());
    test.frame.show();
    // focusWidget reports a widget of the active window, so the window is activated first.
    test.frame.activateWindow();
    QApplication::processEvents();
    test.frame.GetLeftPane()->setFocus();
    ASSERT_TRUE(test.frame.GetLeftPane()->SelectId(0x98000000));
    ASSERT_NE(dynamic_cast<CDlgP_LstData *>(test.frame.GetRightPane()->GetCurPage()), nullptr);
    // Lets pending focus changes run, so that a page taking the focus late is noticed too.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), test.frame.GetLeftPane());
}

TEST(MainFrame, ADroppedDocumentOpensAfterTheSaveQuestion) {
    auto app = MakeApp();
    TestFrame test(*app);
    CMainFrame &frame = test.frame;
    ASSERT_TRUE(frame.OnFileNew());
    std::string path = DataFile("gezogen.tkk");
    ASSERT_TRUE(frame.Document().OnSaveDocument(path));
    // A second new document replaces the saved one, so the path checked at the end can come from
    // the drop alone.
    ASSERT_TRUE(frame.OnFileNew());
    app->DataDoc().ClrMsnInt(); // modified: the drop asks first, and No keeps going
    test.prompter.Queue(ui::Answer::No);

    QMimeData mime;
    // File drops carry URLs, so the path is wrapped as a local file URL and the window has to turn
    // it back.
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Straight to the window: the application routes drops only during a real drag.
    static_cast<QObject &>(frame).event(&drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(frame.Document().PathName(), path);
    // An empty drop opens nothing and reports false.
    EXPECT_FALSE(frame.OnDropFiles({}));
}

TEST(MainFrame, ASaveStoppedByThePageShowsNoEarlierError) {
    auto app = MakeApp();
    TestFrame test(*app);
    CMainFrame &frame = test.frame;
    ASSERT_TRUE(frame.OnFileNew());
    std::string path = DataFile("seite.lcr");
    ASSERT_TRUE(frame.Document().OnSaveDocument(path));
    // Leaves an error behind on purpose, which the refused saves below must not show again.
    EXPECT_FALSE(frame.OnFileOpen(path + ".fehlt"));
    ASSERT_EQ(test.prompter.Asked().size(), 1u);
    // The page has told the user why it refused its values; nothing else is said.
    frame.Document().savePage = [] { return false; };
    EXPECT_FALSE(frame.OnFileSave());
    // Save As asks for a path first, so one is queued; the page's refusal must still stop the
    // save.
    test.chooser.Queue(path);
    EXPECT_FALSE(frame.OnFileSaveAs());
    // Still the one message from the failed open.
    EXPECT_EQ(test.prompter.Asked().size(), 1u);
}

TEST(MainFrame, AboutRunsItsDialog) {
    auto app = MakeApp(Edition::DialName);
    TestFrame test(*app);
    QString title;
    // Runs while the dialog exists, so the title is copied out for the check after it has closed.
    test.runner.Queue(QDialog::Accepted, [&](QDialog &dialog) {
        title = dialog.windowTitle();
        SavePicture(dialog, "pabxcfg_about");
    });
    test.frame.Action(CMainFrame::ID_APP_ABOUT)->trigger();
    EXPECT_EQ(test.runner.Runs(), 1);
    EXPECT_EQ(title, QStringLiteral("Info über Zelko Voxlin ISDN"));
}

} // namespace
