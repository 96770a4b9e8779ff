// The transfer dialog shows what the engine tells it and hands its buttons to the engine.
#include "lcr/dialog/transfer_dialog.h"

#include "cti_fixtures.h"
#include "lcr/core/tlangde_texts.h"
#include "qt_app.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace lcr::test {
namespace {

class TransferDialogTest : public LcrDocTest {
protected:
    // Qt needs its application object before the first widget is made, and each test makes its
    // dialog after this.
    TransferDialogTest() { QtAppEnvironment::App(); }
    // Runs the dialog over a real engine on the fake link. The steps of whileOpen go into a timer
    // of 0 ms, so they run once the dialog's event loop turns.
    int Run(TransferDialog &dialog, CTarifloadDoc &doc, std::function<void(CtiTransfer &)> whileOpen)
    {
        return dialog.Run(
            [&](TransferView &view) {
                auto engine = std::make_unique<CtiTransfer>(view, link, platform::SystemClock::instance(),
                                                            TlangdeTable(), "lcrtest");
                engine->Prepare(kJobRead, &doc);
                transfer = engine.get();
                return engine;
            },
            [&](TransferEngine *) {
                // The dialog calls this a second time after the engine has ended. Without the flag
                // a second timer would be left behind, to run later on an engine that is gone.
                if (!scheduled && whileOpen) {
                    scheduled = true;
                    QTimer::singleShot(0, [&, whileOpen] { whileOpen(*transfer); });
                }
            });
    }
    FakeLink link;
    CtiTransfer *transfer = nullptr;
    bool scheduled = false;
};

TEST_F(TransferDialogTest, AFailureShowsItsTextAndRetryAndCancelEndsTheDialog)
{
    CTarifloadDoc doc(Environment(), true);
    TransferDialog dialog(TlangdeTable(), prompter);
    bool retryShown = false;
    QString status, title;
    const int result = Run(dialog, doc, [&](CtiTransfer &t) {
        t.OnLinkEvent(kCtiConnected);
        link.incoming.push_back(Hex("03 01 80 00"));
        t.OnLinkEvent(kCtiData);
        // Read here and not after the run, because the retry below hides the button and clears the
        // status.
        retryShown = dialog.RetryButton()->isVisible();
        status = dialog.Status()->text();
        title = dialog.windowTitle();
        dialog.RetryButton()->click(); // opens again from the transport connect
        EXPECT_EQ(link.opens, 2);
        EXPECT_FALSE(dialog.RetryButton()->isVisible());
        // Goes through the engine's cancel, which closes the dialog. Without it the modal loop
        // would go on and the test would hang.
        dialog.reject();
    });
    EXPECT_TRUE(retryShown);
    EXPECT_EQ(status, QString::fromUtf8("Fehler bei der Übertragung: 00000022"));
    EXPECT_EQ(title.toStdString(), TlangdeTable().text(kTextTitleRead));
    EXPECT_EQ(dialog.ProgressBar()->maximum(), 141);
    EXPECT_EQ(result, kResultCancel);
}

TEST_F(TransferDialogTest, ALinkServiceThatCannotBeOpenedIsToldAndEndsAtOnce)
{
    CTarifloadDoc doc(Environment(), true);
    link.openResult = 0;
    prompter.Queue(ui::Answer::Ok);
    TransferDialog dialog(TlangdeTable(), prompter);
    // The engine ends while it is being started, so no event loop runs and there are no steps to
    // hand over.
    EXPECT_EQ(Run(dialog, doc, {}), kResultCancel);
    EXPECT_EQ(AskedTexts(), std::vector<std::string>{TlangdeTable().text(kTextCannotOpenMedium)});
}

} // namespace
} // namespace lcr::test
