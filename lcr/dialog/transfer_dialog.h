#pragma once
// The one dialog of every transfer (template 153): the status field (1069) with its animation,
// the progress bar (1073), the retry button (3) and Cancel. It shows what the engine tells it and
// hands the buttons to the engine; the engine's timer is served from Qt's loop, as the medium's
// notifications are.

#include "lcr/link/transfer_runner.h"
#include "platform/strings.h"

#include <QDialog>
#include <QTimer>

class QLabel;
class QProgressBar;
class QPushButton;

namespace ui {
class Prompter;
}

namespace lcr {

class TransferDialog : public QDialog, public TransferRunner, public TransferView {
public:
    TransferDialog(const platform::StringTable &texts, ui::Prompter &prompter, QWidget *parent = nullptr);

    // Runs the dialog modally over the engine; the engine's result (1 OK, 2 cancelled).
    int Run(const EngineMaker &make, const std::function<void(TransferEngine *)> &ready) override;

    // TransferView
    void SetTitle(unsigned textId) override;
    void SetProgressRange(int upper) override;
    void SetProgress(int position) override;
    void Animate(unsigned animation, bool play) override;
    void ShowFailure(const std::string &text) override;
    void HideRetry() override;
    void SetStatus(unsigned textId) override;
    void Tell(unsigned textId) override;
    void SetWaitCursor(bool on) override;
    void End(int result) override;

    QLabel *Status() const { return m_status; }
    QPushButton *RetryButton() const { return m_retry; }
    QProgressBar *ProgressBar() const { return m_progress; }
    // Cancel and Escape go to the engine.
    void reject() override;

private:
    void Serve();

    const platform::StringTable &m_texts;
    ui::Prompter &m_prompter;
    QLabel *m_status;
    QLabel *m_animation;
    QProgressBar *m_progress;
    QPushButton *m_retry;
    QPushButton *m_cancel;
    QTimer m_serve;
    QTimer m_frames;
    int m_frame = 0;
    unsigned m_animationId = 0;
    TransferEngine *m_engine = nullptr;
    bool m_waitCursor = false;
};

} // namespace lcr
