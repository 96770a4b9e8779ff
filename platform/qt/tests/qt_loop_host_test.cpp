/*
 * Checks that messages and timers still reach a target while a modal Qt dialog blocks inside that
 * target's own handler. The test posts kMsgUser + 7 to itself; the handler writes to a helper
 * process, sets a timer and runs the dialog. The answer, kMsgUser + 2, and the timer are then
 * expected through nested calls of the same handler, which closes the dialog once both have been
 * seen.
 */
#include "platform/qt/qt_loop_host.h"

#include "../../tests/helper_process.h"
#include "platform/message_target.h"
#include "platform/messaging.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

using namespace platform;

TEST(QtLoopHost, PostFromAnotherProcessAndTimerArriveInsideAModalDialog)
{
    int argc = 1;
    char name[] = "qt_loop_host_test";
    char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    ManualClock clock;
    EventLoop loop(clock);
    QtLoopHost host(loop);

    // Its handle lands in the helper's output; its loop runs on the real clock.
    platform::testing::HelperProcess peer({"peer"});
    const Handle peerHandle = static_cast<Handle>(std::stoul(peer.readLine(), nullptr, 16));

    QDialog dialog;
    bool postInModal = false, timerInModal = false, ranModal = false;
    CallbackTarget self(loop, "Transfer", "", [&](const Message &m) -> LResult {
        // Taken at the moment of delivery, so a message that comes after the dialog has closed
        // does not count.
        const bool modal = QApplication::activeModalWidget() == &dialog;
        if (m.id == kMsgUser + 7) {
            // Like a transfer started from a message: the dialog runs inside our handler.
            postMessage(peerHandle, kMsgUser + 1, m.target, 1);
            loop.setTimer(m.target, 0x1200, 1000);
            // Runs only once dialog.exec() turns the Qt loop, so the 1000 ms pass while the dialog
            // is open; wake() makes the hosted loop notice the moved clock.
            QTimer::singleShot(0, [&] {
                clock.advance(1000);
                loop.wake();
            });
            dialog.exec();
            ranModal = true;
        } else if (m.id == kMsgUser + 2) {
            postInModal = modal;
        } else if (m.id == kMsgTimer) {
            timerInModal = modal;
            loop.killTimer(m.target, m.wParam);
        }
        if (postInModal && timerInModal)
            dialog.accept();
        return 0;
    });
    QTimer::singleShot(20000, &dialog, &QDialog::reject); // safety net only
    postMessage(self.handle(), kMsgUser + 7, 0, 0);
    QTimer::singleShot(0, [&] {
        // Quit once the handler (and its dialog) is done.
        auto *poll = new QTimer(&app);
        QObject::connect(poll, &QTimer::timeout, [&] {
            if (ranModal)
                app.quit();
        });
        poll->start(5);
    });
    app.exec();
    EXPECT_TRUE(ranModal);
    EXPECT_TRUE(postInModal);
    EXPECT_TRUE(timerInModal);
    postMessage(peerHandle, kMsgClose, 0, 0);
    EXPECT_EQ(peer.wait(), 0);
}
