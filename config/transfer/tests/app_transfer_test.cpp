// The transfer commands without a PABX: which question or PIN dialog comes first, what the
// transfer copy holds, and the transfer dialog's open failure, on a manual clock.

#include "config/app/app_transfer.h"
#include "config/app/ck97n_app.h"
#include "config/pin/pin_dialogs.h"
#include "config/tests/app_fixture.h"
#include "config/transfer/dlg_trans.h"
#include "config/transfer/transfer_runtime.h"
#include "data/records/global.h"
#include "data/tests/trace_capture.h"
#include "platform/clock.h"
#include "transfer_test_runner.h"
#include "ui/prompter.h"
#include "ui/tests/qt_app.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using transfer_testing::TransferTestRunner;

// Runs the real application object and AppTransfer with scripted answers: the prompter stands for
// the message boxes, the runner for the dialogs and the `views` callbacks for the main window's
// page. Tests set the answers first, issue a command, then compare what was asked, run and called.
class AppTransferTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        TestApp();
        RegisterPinDialogs();
    }

    void SetUp() override { Make(Edition::Cfg); }

    // The old AppTransfer goes before the application it was built on. A second call gives a test
    // a fresh pair for another edition.
    void Make(Edition edition) {
        transfer.reset();
        app.reset();
        app = MakeApp(edition);
        // The profile of an earlier case in this process must not decide this one.
        app->Settings().m_fTxAsk = app->Settings().m_fRxAsk = 1;
        app->Settings().m_iMedia = 0;
        transfer = std::make_unique<AppTransfer>(*app, runtime, prompter, runner);
        // No link driver on this machine: every open fails at once.
        transfer->bindings.linkLoader = [](platform::Library &) { return false; };
        // Counts the question whether to save a modified document and gives the answer chosen by
        // the test.
        transfer->views.saveModified = [this] { ++saveQueries; return saveAnswer; };
        // SavePage and ReloadPage share one list, so the tests can check their order as well as
        // whether they were called.
        transfer->views.savePage = [this] { calls.push_back("SavePage"); return pageAnswer; };
        transfer->views.reloadPage = [this] { calls.push_back("ReloadPage"); };
        runner.execTransfer = false;
        runner.transLock = &app->m_pWndTransLock;
    }

    // Members are destroyed from the bottom up, so `transfer` goes before the runner, prompter,
    // application, runtime and loop it was given. Keep it below them.
    platform::ManualClock clock;
    platform::EventLoop loop{clock};
    config::transfer::TransferRuntime runtime{loop};
    std::unique_ptr<CK97nApp> app;
    ui::ScriptedPrompter prompter;
    TransferTestRunner runner;
    std::unique_ptr<AppTransfer> transfer;
    int saveQueries = 0;
    bool saveAnswer = true;
    bool pageAnswer = true;
    std::vector<std::string> calls;
};

// One row holds the three settings, the arguments of DoDataTransfer and what must appear before
// the transfer dialog.
struct AskCase {
    int pinCheck, txAsk, rxAsk;
    std::uint32_t kind;
    bool receive;
    const char *dialog;   // the PIN dialog run first, or ""
    const char *question; // the question asked, or ""
};

TEST_F(AppTransferTest, ThePinDialogOrTheDirectionsQuestionComesFirst) {
    // With the PIN check on, kind 0 brings the change dialog and kind 2 the enter dialog, and
    // neither asks a question as well. With it off, the same kinds fall back to "Daten senden?". A
    // read looks only at rxAsk and a send only at txAsk: row seven reads silently with txAsk still
    // 1. The last row shows that the PIN dialog does not depend on the two ask settings.
    const AskCase cases[] = {
        {1, 1, 1, 0, false, "CDlg_PinChange", ""},
        {1, 1, 1, 2, false, "CDlg_PinEnter", ""},
        {1, 1, 1, 1, true, "", "Daten auslesen?"},
        {1, 1, 1, 4, false, "", "Daten senden?"},
        {0, 1, 1, 2, false, "", "Daten senden?"},
        {0, 1, 1, 0, false, "", "Daten senden?"},
        {1, 1, 0, 1, true, "", ""},
        {1, 0, 1, 8, false, "", ""},
        {1, 0, 0, 2, false, "CDlg_PinEnter", ""},
    };
    for (const AskCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "pin " << c.pinCheck << " tx " << c.txAsk << " rx " << c.rxAsk << " kind "
                                        << c.kind);
        app->Context().props.m_fPinCheck = c.pinCheck;
        app->Settings().m_fTxAsk = c.txAsk;
        app->Settings().m_fRxAsk = c.rxAsk;
        // Assigned in place because AppTransfer was built with this very object; a fresh one drops
        // the questions of the row before.
        prompter = ui::ScriptedPrompter{};
        runner.ran.clear();
        transfer->DoDataTransfer(c.kind, c.receive, true);
        std::vector<std::string> expected;
        // Tests the first character, so "" adds nothing to the list.
        if (*c.dialog)
            expected.push_back(c.dialog);
        expected.push_back("CDlg_Trans");
        EXPECT_EQ(runner.ran, expected);
        // Must be an ASSERT, because the lines below read element 0 and there is none if no
        // question was asked.
        ASSERT_EQ(prompter.Asked().size(), *c.question ? 1u : 0u);
        if (*c.question) {
            EXPECT_EQ(prompter.Asked()[0].text, c.question);
            EXPECT_EQ(prompter.Asked()[0].buttons, ui::Buttons::YesNo);
            EXPECT_EQ(prompter.Asked()[0].severity, ui::Severity::Question);
        }
    }
}

TEST_F(AppTransferTest, AskFalseGoesStraightToTheTransfer) {
    // The last argument switches the question off although Make has set m_fTxAsk to 1.
    transfer->DoDataTransfer(2, false, false);
    EXPECT_EQ(runner.ran, std::vector<std::string>{"CDlg_Trans"});
    EXPECT_TRUE(prompter.Asked().empty());
}

TEST_F(AppTransferTest, NoCancelOrARefusedPinTransfersNothing) {
    // The queued No answers the question of the first command only. The two after it stop at their
    // PIN dialogs, which the runner refuses.
    prompter.Queue(ui::Answer::No);
    EXPECT_FALSE(transfer->OnFileRxCfg());
    runner.confirmPin = false;
    EXPECT_FALSE(transfer->DoTxCfg());
    EXPECT_FALSE(transfer->OnFileRxPin());
    EXPECT_EQ(runner.ran, (std::vector<std::string>{"CDlg_PinEnter", "CDlg_PinChange"}));
    // Zero also fixes the order within a read: the user is asked about the transfer first and
    // about saving only after agreeing to it.
    EXPECT_EQ(saveQueries, 0);
    EXPECT_TRUE(calls.empty());
}

TEST_F(AppTransferTest, AReadAsksToSaveFirstAndACancelledSaveTransfersNothing) {
    saveAnswer = false;
    EXPECT_FALSE(transfer->OnFileRxCfg());
    // The question about the transfer was passed, the save was cancelled, and neither the page nor
    // a dialog was touched after that.
    EXPECT_EQ(saveQueries, 1);
    EXPECT_TRUE(runner.ran.empty());
    EXPECT_TRUE(calls.empty());

    saveAnswer = true;
    // With no question and no PIN dialog in the way, the send gets as far as it can, so an
    // unchanged count really means it never asked.
    app->Settings().m_fTxAsk = 0;
    app->Context().props.m_fPinCheck = 0;
    transfer->DoTxCfg();
    EXPECT_EQ(saveQueries, 1) << "a send does not ask to save";
}

TEST_F(AppTransferTest, ASendCarriesTheDocumentAndAReadStartsFromAnEmptyConfiguration) {
    app->Settings().m_fTxAsk = app->Settings().m_fRxAsk = 0;
    app->Context().props.m_fPinCheck = 0;
    // A marker that an empty configuration does not have, so the transfer copy shows where its
    // contents came from.
    app->DataDoc().Global().m_sPinEntered = "4711";
    runner.immediateResult = QDialog::Accepted;

    EXPECT_TRUE(transfer->DoTxCfg());
    // The send has copied the document into the transfer copy, marker included; the next line
    // compares the whole of both.
    EXPECT_EQ(app->DataTrans().Global().m_sPinEntered, "4711");
    EXPECT_TRUE(app->DataTrans() == app->DataDoc());
    EXPECT_EQ(calls, (std::vector<std::string>{"SavePage", "ReloadPage"}));

    calls.clear();
    // The copy still holds the document from the send. The read has to replace it with a default
    // CData_All, and because the transfer is then rejected nothing else writes to it afterwards.
    runner.immediateResult = QDialog::Rejected;
    EXPECT_FALSE(transfer->OnFileRxCfg());
    EXPECT_TRUE(app->DataTrans() == CData_All());
    EXPECT_EQ(app->DataDoc().Global().m_sPinEntered, "4711") << "a transfer that did not finish changes nothing";
    EXPECT_EQ(calls, (std::vector<std::string>{"SavePage", "ReloadPage"})) << "the page reloads after a failure too";
}

TEST_F(AppTransferTest, APageThatRefusesItsValuesTransfersNothingAndKeepsTheEdit) {
    app->Settings().m_fTxAsk = app->Settings().m_fRxAsk = 0;
    app->Context().props.m_fPinCheck = 0;
    // Differs from the document, so if a command prepared its transfer copy before the page
    // agreed, the value would be lost and the last check would fail.
    app->DataTrans().Global().m_sPinEntered = "1234";
    // If a transfer ran in spite of the refusal it would succeed, so the false below can only come
    // from the page.
    runner.immediateResult = QDialog::Accepted;
    pageAnswer = false;
    // Pointers to members let the same checks run for a send and for a read, which prepare the
    // transfer copy differently.
    for (bool (AppTransfer::*command)() : {&AppTransfer::DoTxCfg, &AppTransfer::OnFileRxCfg}) {
        calls.clear();
        EXPECT_FALSE(((*transfer).*command)());
        EXPECT_TRUE(runner.ran.empty());
        EXPECT_EQ(calls, (std::vector<std::string>{"SavePage"})) << "no reload over the user's text";
        EXPECT_EQ(app->DataTrans().Global().m_sPinEntered, "1234") << "the transfer copy is untouched";
    }
}

TEST_F(AppTransferTest, EachCommandRunsItsJobAndTracesItsName) {
    struct Row {
        bool (AppTransfer::*command)();
        const char *name;
        std::uint32_t job;
    };
    // The numbers run from 0 to 10 without a gap and are what the dialog's controller must report
    // as its job.
    const Row rows[] = {
        {&AppTransfer::OnFileRxPin, "OnFileRxPin()", 0},         {&AppTransfer::OnFileRxCfg, "OnFileRxCfg()", 1},
        {&AppTransfer::DoTxCfg, "DoTxCfg()", 2},                 {&AppTransfer::OnFileRxDialInd, "OnFileRxDialInd()", 3},
        {&AppTransfer::OnFileTxDialInd, "OnFileTxDialInd()", 4}, {&AppTransfer::OnFileRxLcr, "OnFileRxLcr()", 5},
        {&AppTransfer::DoTxLcr, "DoTxLcr()", 6},                 {&AppTransfer::DoRxAws, "DoRxAws()", 7},
        {&AppTransfer::DoTxAws, "DoTxAws()", 8},                 {&AppTransfer::OnFileRxDialName, "OnFileRxDialName()", 9},
        {&AppTransfer::DoTxDialName, "DoTxDialName()", 10},
    };
    app->Settings().m_fTxAsk = app->Settings().m_fRxAsk = 0;
    app->Context().props.m_fPinCheck = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Created anew in each round, so a name traced by an earlier command cannot satisfy the
        // check for this one.
        TraceCapture trace;
        // 99 is no job in the table; if the dialog never starts, the comparison fails instead of
        // matching by chance.
        std::uint32_t job = 99;
        runner.onStart = [&](config::transfer::CDlg_Trans &dialog) { job = dialog.Controller().Job(); };
        runner.immediateResult = QDialog::Accepted;
        EXPECT_TRUE(((*transfer).*row.command)());
        EXPECT_EQ(job, row.job);
        const auto texts = trace.texts("App");
        EXPECT_NE(std::find(texts.begin(), texts.end(), row.name), texts.end());
    }
}

TEST_F(AppTransferTest, AnUnavailableMediumFailsToOpenAndOffersRetry) {
    for (int medium : {0, 1, 7}) { // no link driver, no service layer, no such medium
        SCOPED_TRACE(medium);
        app->Settings().m_iMedia = medium;
        // The expectations sit inside a callback. Without this flag the test would pass silently
        // if the dialog never started.
        bool checked = false;
        runner.onStart = [&](config::transfer::CDlg_Trans &dialog) {
            checked = true;
            EXPECT_TRUE(dialog.Controller().OpenFailed());
            EXPECT_EQ(dialog.Status()->text(),
                      QString::fromUtf8("Verbindung zur Tk-Anlage konnte nicht aufgebaut werden!"));
            EXPECT_FALSE(dialog.RetryButton()->isHidden());
            EXPECT_FALSE(dialog.Controller().Polling());
            // A failed open still holds the input lock, since the dialog stays up and waits for
            // Retry or Cancel.
            EXPECT_EQ(app->m_pWndTransLock, &dialog);
            // One picture is enough, as the three media show the same text.
            if (medium == 0) {
                QDir().mkpath(PABX_PICTURE_DIR);
                dialog.grab().save(QString(PABX_PICTURE_DIR) + "/CDlg_Trans_open_failed.png");
            }
        };
        transfer->DoDataTransfer(1, true, false);
        EXPECT_TRUE(checked);
        EXPECT_EQ(app->m_pWndTransLock, nullptr) << "the lock ends with the dialog";
    }
}

} // namespace
