// The main window and the record view offscreen: set-up on the first records, header items
// and clicks, the extra row at the display limit, the popup menu's rows, the bars kept in
// "MainFrame", and a picture of the window.

#include <gtest/gtest.h>

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include "charges/app/qt_charge_dialogs.h"
#include "charges/frame/geb_view.h"
#include "charges/frame/list_box_records.h"
#include "charges/frame/main_frame.h"
#include "charges/frame/view_logic.h"
#include "charges/tests/charge_shell_fixture.h"
#include "ui/dialog_runner.h"
#include "ui/tests/qt_app.h"

namespace charges {
namespace {

using namespace charges::testing;

// Fixture for the window tests. SetUp starts the application but makes no window, so a test can
// still change the context or start again with another ini file before it calls Show. Open needs
// the frame and so comes after Show.
class MainFrameTest : public ::testing::Test, public AppFixture {
protected:
    static void SetUpTestSuite() { TestApp(); }
    void SetUp() override { Start(); }
    void Open(const std::string &text) {
        WriteText(Home() / "doc.txt", text);
        ASSERT_TRUE(Doc().OnOpenDocument(Home() / "doc.txt"));
        // The view and the command states are refreshed by hand, so a test can check them right
        // after Open without running an event loop.
        frame->View().OnUpdate();
        frame->UpdateCommands();
    }
    // The frame is built on app, prompter and chooser from the AppFixture base. As a member of the
    // derived class it is destroyed before them.
    std::unique_ptr<CMainFrame> frame = nullptr;
    void Show() {
        frame = std::make_unique<CMainFrame>(*app, prompter, chooser);
        frame->show();
    }
};

TEST_F(MainFrameTest, ViewStaysGreyUntilRecordsThenShowsHeaderAndRows) {
    Show();
    frame->View().OnUpdate();
    EXPECT_FALSE(frame->View().IsSetUp());
    EXPECT_FALSE(frame->Action(kCmdExport)->isEnabled());
    Open(Lines({kCallA, kCallB, kCallC}));
    ASSERT_TRUE(frame->View().IsSetUp());
    QHeaderView *header = frame->View().Header();
    // Columns without data in the loaded records get no header item. An item's index therefore
    // differs from its column number, as item 0 being column 1 shows, and ColumnOfHeaderItem
    // translates.
    ASSERT_EQ(header->count(), static_cast<int>(ShownColumns(Doc().Displayed().Presence(), false).size()));
    EXPECT_EQ(frame->View().ColumnOfHeaderItem(0), 1);
    EXPECT_EQ(header->model()->headerData(0, Qt::Horizontal).toString(), "Datum");
    EXPECT_EQ(frame->View().List()->Rows().rowCount, 3);
    EXPECT_TRUE(frame->Action(kCmdExport)->isEnabled());
    // Looks up the header item of column 12, the units. The assertion inside the loop ends the
    // test if that column is not shown, instead of running past the header.
    int unitsItem = 0;
    while (frame->View().ColumnOfHeaderItem(unitsItem) != 12)
        ASSERT_LT(++unitsItem, header->count());
    // The first click on a column sorts it ascending, so the call with 1 unit leads. A second
    // click on the same column turns the order round and brings 12 units to the top.
    emit header->sectionClicked(unitsItem);
    EXPECT_EQ(app->Settings().sortKey, 12);
    EXPECT_EQ(Doc().Displayed().GetAt(0)->units, 1);
    emit header->sectionClicked(unitsItem);
    EXPECT_EQ(Doc().Displayed().GetAt(0)->units, 12);
    // A dragged divider is the column's new width; the cells are cut to it.
    header->resizeSection(unitsItem - 1, 20);
    // Column 10 is the left neighbour of column 12 here, as column 11 is not shown. The dragged
    // width is stored under the column number, not under the header item.
    ASSERT_EQ(frame->View().ColumnOfHeaderItem(unitsItem - 1), 10);
    EXPECT_EQ(app->Settings().columnWidths[10], 20);
    // A made-up measure of 6 pixels a character keeps the check independent of fonts: in 20 pixels
    // at most three characters fit, 18 pixels wide.
    auto width = [](const std::string &t) { return static_cast<int>(t.size()) * 6; };
    for (int row = 0; row < 3; ++row)
        EXPECT_LE(width(frame->View().List()->CellTexts(row, width)[unitsItem - 1]), 20);
    QDir().mkpath(PABX_PICTURE_DIR);
    // The picture is for looking at; no check depends on it.
    frame->grab().save(QString(PABX_PICTURE_DIR) + "/chargelog_main_window.png");
}

TEST_F(MainFrameTest, DisplayLimitLeavesOneRowForTheHiddenRecords) {
    app->Context().displayLimit = 32000;
    Show();
    std::string text;
    for (int i = 0; i < 40000; ++i)
        text += kCallA + "\r\n";
    Open(text);
    // One of the 32000 rows goes to the note about hidden records, so 31999 records are shown and
    // 40000 - 31999 = 8001 are hidden.
    EXPECT_EQ(frame->View().List()->Rows().shownRows, 31999);
    EXPECT_EQ(frame->View().List()->Rows().hiddenRecords, 8001);
    ASSERT_FALSE(prompter.Asked().empty()); // too many records to show
    EXPECT_NE(prompter.Asked().back().text.find("zu viele"), std::string::npos);
}

TEST_F(MainFrameTest, AllFilteredShowsTheHintRowAndTheRightClickBesideRowsOpensNothing) {
    Show();
    Open(Lines({kCallA}));
    // A criterion takes effect together with kFilterOn, so both flags are set. Subscriber 99 does
    // not occur in the one record, which leaves nothing to show.
    app->Context().filter.flags = kFilterOn | kFilterSubscribers;
    app->Context().filter.tlnList = "99";
    dialogs.filterAccepts = true;
    Doc().OnFilterOn();
    frame->View().OnUpdate();
    // The single row is the hint. It counts in rowCount but not in shownRows, so code that maps
    // rows to records has to go by shownRows.
    EXPECT_EQ(frame->View().List()->Rows().rowCount, 1);
    EXPECT_EQ(frame->View().List()->Rows().shownRows, 0);
    int opened = 0;
    // Counting the calls replaces the real popup, which would wait for a user.
    frame->View().contextMenu = [&](const QPoint &) { ++opened; };
    CListBox_Records *list = frame->View().List();
    // Three pixels above the lower edge lies below the only row, so no menu opens. Three pixels
    // from the top hits the hint row, which does open it.
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, QPoint(5, list->viewport()->height() - 3));
    EXPECT_EQ(opened, 0);
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, QPoint(5, 3));
    EXPECT_EQ(opened, 1);
}

TEST_F(MainFrameTest, ExportWritesTheShownColumnsAndAFailureSaysSo) {
    Show();
    Open(Lines({kCallA, kCallB}));
    chooser.Queue((Home() / "export.txt").string());
    frame->RunCommand(kCmdExport);
    std::string expected;
    // The expected text comes from the list's own WriteText with the same columns. This checks
    // that the command exports what is shown, not how a line is formatted.
    Doc().Displayed().WriteText(&expected, Doc().Displayed().Presence());
    EXPECT_EQ(FileText(Home() / "export.txt"), expected);
    // The folder does not exist, so the file cannot be created, and the message must name the full
    // path.
    chooser.Queue((Home() / "no-folder" / "export.txt").string());
    frame->RunCommand(kCmdExport);
    EXPECT_EQ(prompter.Asked().back().text,
              "Fehler beim Speichern der Datei '" + (Home() / "no-folder" / "export.txt").string() + "'.");
}

TEST_F(MainFrameTest, EuroOutputAddsTheFifthStatusPane) {
    Show();
    EXPECT_EQ(frame->findChild<QWidget *>("pane105"), nullptr);
    app->Context().showEuro = 1;
    frame->SetupStatusBar();
    EXPECT_NE(frame->findChild<QWidget *>("pane105"), nullptr);
    // Setting up the status bar a second time must replace the panes. A second "pane101" would
    // mean the old ones were left behind.
    EXPECT_EQ(frame->findChildren<QWidget *>("pane101").size(), 1);
}

TEST_F(MainFrameTest, ControlBarsNineAndThePlaceAreKeptInMainFrame) {
    // ControlBars is a sum of bits: 9 is 8 + 1 and shows the general bar and the status bar.
    // Switching the sort bar on adds 2, which gives the 11 expected after saving.
    WriteText(ini, "[MainFrame]\nControlBars=9\nXPos=10\nYPos=20\nWidth=700\nHeight=450\n");
    // SetUp has already started the application, before this ini text existed. It is started again
    // here so that the frame is built from the new values.
    Start();
    Show();
    EXPECT_TRUE(frame->GeneralBar()->isVisible());
    EXPECT_FALSE(frame->SortBar()->isVisible());
    EXPECT_FALSE(frame->SummaryBar()->isVisible());
    EXPECT_TRUE(frame->statusBar()->isVisible());
    frame->RunCommand(kCmdSortToolbar);
    EXPECT_TRUE(frame->SortBar()->isVisible());
    frame->SaveFrameSettings();
    const std::string text = FileText(ini);
    EXPECT_NE(text.find("ControlBars=11"), std::string::npos);
    EXPECT_NE(text.find("Width=700"), std::string::npos);
}

} // namespace
} // namespace charges

namespace charges {
namespace {

TEST(ChargeAboutBox, ShowsTheProgramWithItsPaintedPicture) {
    ::TestApp();
    ChargeContext context;
    ui::ScriptedPrompter prompter;
    ui::ScriptedDialogRunner runner;
    QString title;
    bool hasPicture = false;
    // The scripted runner hands the dialog to this function instead of waiting for a user. What
    // the checks need is copied out, so they do not touch the dialog after ShowAbout has returned.
    runner.Queue(QDialog::Accepted, [&](QDialog &dialog) {
        title = dialog.windowTitle() + " " + dialog.findChildren<QLabel *>().value(0)->text();
        for (const QLabel *label : dialog.findChildren<QLabel *>())
            hasPicture = hasPicture || !label->pixmap().isNull();
    });
    QtChargeDialogs dialogs(context, prompter, runner);
    dialogs.ShowAbout();
    EXPECT_EQ(runner.Runs(), 1);
    EXPECT_TRUE(title.contains("Chargelog")) << title.toStdString();
    EXPECT_TRUE(hasPicture) << "the bitmap class painted the program's picture";
}

} // namespace
} // namespace charges
