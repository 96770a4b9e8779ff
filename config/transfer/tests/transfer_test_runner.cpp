/*
 * Answers the modal dialogs a transfer command opens, in place of a user. The PIN dialogs are
 * filled in and accepted without being shown, while the transfer dialog either runs its real event
 * loop or ends at once with a preset result. During a real run a timer polls the dialog's
 * controller, records what it sees in the run record and presses Retry or Cancel.
 */
#include "transfer_test_runner.h"

#include "config/controls/filtered_edit.h"
#include "config/pin/pin_dialogs.h"
#include "config/transfer/dlg_trans.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <set>

namespace transfer_testing {

int TransferTestRunner::Run(QDialog &dialog) {
    if (auto *enter = dynamic_cast<CDlg_PinEnter *>(&dialog)) {
        ran.push_back("CDlg_PinEnter");
        if (!confirmPin)
            return QDialog::Rejected;
        enter->Field(0)->setText(QString::fromStdString(pinEntered));
        // Without exec the result stays Rejected until the dialog really closes as accepted, so
        // reading it back also reports an entry that accept turns down.
        enter->accept();
        return enter->result();
    }
    if (auto *change = dynamic_cast<CDlg_PinChange *>(&dialog)) {
        ran.push_back("CDlg_PinChange");
        if (!confirmPin)
            return QDialog::Rejected;
        change->Field(0)->setText(QString::fromStdString(pinEntered));
        change->Field(1)->setText(QString::fromStdString(pinNew));
        change->Field(2)->setText(QString::fromStdString(pinNew));
        change->accept();
        return change->result();
    }
    if (auto *trans = dynamic_cast<config::transfer::CDlg_Trans *>(&dialog)) {
        ran.push_back("CDlg_Trans");
        // Cleared before the start hook, so nothing from an earlier transfer remains in the
        // record.
        last = TransferRun{};
        if (onStart)
            onStart(*trans);
        if (!execTransfer) {
            last.locked = transLock && *transLock == trans;
            last.statusIds.push_back(trans->Controller().StatusId());
            return last.result = immediateResult;
        }
        return last.result = RunTransfer(*trans);
    }
    ran.push_back("other");
    return QDialog::Rejected;
}

// The timer fires inside the event loop of exec, which blocks until the dialog ends; the locals
// captured by reference therefore outlive every tick.
int TransferTestRunner::RunTransfer(config::transfer::CDlg_Trans &dialog) {
    using config::transfer::TransferResult;
    QElapsedTimer elapsed;
    elapsed.start();
    std::set<std::string> pictured;
    int retriesLeft = retries;
    bool failed = false;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, &dialog, [&] {
        auto &c = dialog.Controller();
        if (c.Result() != TransferResult::Running)
            return;
        if (onTick)
            onTick();
        if (c.Result() != TransferResult::Running)
            return; // the tick finished it
        // Only consecutive repeats are dropped: texts A, A, B, A are recorded as A, B, A.
        if (last.statusIds.empty() || last.statusIds.back() != c.StatusId())
            last.statusIds.push_back(c.StatusId());
        if (transLock && *transLock == &dialog)
            last.locked = true;
        if (!c.AnimationLine().empty()) {
            last.animated = true;
            if (pictured.insert("running").second)
                Picture(dialog, "running");
        }
        const bool stopped = !c.Polling();
        if (stopped && !failed) {
            // Latched so that one stop counts once, however many ticks see it. With one retry
            // allowed, a first failure presses Retry and a second presses Cancel, giving two
            // failures.
            failed = true;
            ++last.failures;
            last.retryAfterFailure = !dialog.RetryButton()->isHidden();
            Picture(dialog, c.OpenFailed() ? "open_failed" : c.Rejected() ? "rejected" : "error");
            if (retriesLeft > 0 && last.retryAfterFailure) {
                --retriesLeft;
                failed = false;
                // Runs before the click, so a test can change the other side before the new
                // attempt starts.
                if (beforeRetry)
                    beforeRetry();
                dialog.RetryButton()->click();
            } else {
                dialog.CancelButton()->click();
            }
            return;
        }
        // Waiting for polling makes the cancel hit a job in progress; the time limit keeps a
        // hanging transfer from blocking the test forever.
        if ((cancelWhileRunning && c.Polling()) || elapsed.elapsed() > timeoutMs)
            dialog.CancelButton()->click();
    });
    watch.start();
    return dialog.exec();
}

void TransferTestRunner::Picture(QWidget &dialog, const char *state) {
    if (picturePrefix.empty())
        return;
    QDir().mkpath(PABX_PICTURE_DIR);
    dialog.grab().save(QString::fromStdString(std::string(PABX_PICTURE_DIR) + "/" + picturePrefix + "_" + state + ".png"));
}

} // namespace transfer_testing
