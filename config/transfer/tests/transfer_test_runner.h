#pragma once
// A dialog runner for the transfer commands' tests: it types the PINs into the PIN dialogs,
// and either runs the real transfer dialog modally (watching what it shows, taking pictures
// of its states, pressing Retry or Cancel after a failure) or ends it at once with a set
// result.

#include "ui/dialog_runner.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

namespace config::transfer {
class CDlg_Trans;
}

namespace transfer_testing {

// What one run of the transfer dialog showed.
struct TransferRun {
    int result = -1;
    std::vector<int> statusIds; // every status text shown, in order, without repeats
    bool animated = false;      // the running pattern moved
    bool locked = false;        // the program's input lock held the dialog
    int failures = 0;           // times it stopped with an error or a rejection
    bool retryAfterFailure = false;
};

class TransferTestRunner final : public ui::DialogRunner {
public:
    int Run(QDialog &dialog) override;

    // PIN dialogs: the PINs typed, and whether they are confirmed.
    std::string pinEntered = "1234";
    std::string pinNew = "5678";
    bool confirmPin = true;

    // Transfer dialog: run it (real event loop) or end it at once with `immediateResult`.
    bool execTransfer = true;
    int immediateResult = QDialog::Rejected;
    // Retry presses after failures before Cancel is pressed; `beforeRetry` runs before each.
    int retries = 0;
    std::function<void()> beforeRetry;
    // Cancel is pressed as soon as the job runs.
    bool cancelWhileRunning = false;
    // Safety net in real milliseconds, after which Cancel is pressed.
    int timeoutMs = 60000;
    // When set, pictures "<prefix>_<state>.png" go to PABX_PICTURE_DIR.
    std::string picturePrefix;
    // Called on every look at the running dialog (every 10 ms of real time).
    std::function<void()> onTick;
    // Called with the dialog just before the runner looks at its first state.
    std::function<void(config::transfer::CDlg_Trans &)> onStart;
    QWidget *const *transLock = nullptr;

    std::vector<std::string> ran; // the dialogs' class names, in order
    TransferRun last;

private:
    int RunTransfer(config::transfer::CDlg_Trans &dialog);
    void Picture(QWidget &dialog, const char *state);
};

} // namespace transfer_testing
