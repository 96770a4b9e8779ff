#pragma once
// CDlg_Trans, the transfer dialog "Datenübertragung": a thin window over TransferController.
// It builds the stack of its job for the medium, shows the progress, the status text and the
// running pattern, offers Retry and Cancel, and ends with Accepted when the job finished (the
// document then holds the transfer copy) or Rejected when the user cancelled it (the document
// is left alone). The link's notifications reach it through a message target of its own.

#include "config/transfer/transfer_controller.h"
#include "config/transfer/transfer_stack_builder.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

namespace platform {
class CallbackTarget;
}
namespace protocol {
class TransferStateMachine;
}

namespace config::transfer {

class TransferRuntime;

// The id of the registered message "ZYNCF_NO_MESSAGE"; the link's bottom layer replaces it with
// the id of its own notification while it is open.
std::uint32_t &TransMessageId();

struct TransferDialogSetup {
    TransferRuntime *runtime = nullptr;
    // The stack's inputs; the dialog fills in the job, the notification window and the states.
    StackInputs stack;
    // What the program does at the end; `lockInput` and `changed` are the dialog's own.
    TransferHooks hooks;
    // The program's input lock: the dialog while its stack is open, else null.
    QWidget **transLock = nullptr;
};

class CDlg_Trans : public QDialog {
public:
    static constexpr int kMsgCommNotify = 0x0044;

    CDlg_Trans(std::uint32_t job, int medium, TransferDialogSetup setup, QWidget *parent = nullptr);
    ~CDlg_Trans() override;

    TransferController &Controller() { return *m_controller; }
    QProgressBar *Progress() const { return m_progress; }
    QLabel *Status() const { return m_status; }
    QLabel *Animation() const { return m_animation; }
    QPushButton *RetryButton() const { return m_retry; }
    QPushButton *CancelButton() const { return m_cancel; }

    // Escape and the close box cancel the transfer like the Cancel button.
    void reject() override;

private:
    void OnInitDialog(int medium, TransferDialogSetup &setup);
    void Mirror();

    std::uint32_t m_job;
    QProgressBar *m_progress = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_animation = nullptr;
    QPushButton *m_retry = nullptr;
    QPushButton *m_cancel = nullptr;
    std::unique_ptr<protocol::TransferStateMachine> m_states;
    std::unique_ptr<platform::CallbackTarget> m_notify;
    std::unique_ptr<TransferController> m_controller;
    bool m_ended = false;
};

} // namespace config::transfer
