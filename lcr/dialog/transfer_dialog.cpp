/*
 * Puts a window around a transfer engine that Run creates, starts and owns until it returns. The
 * engine drives the window through the view calls, and the window passes retry and cancel back.
 * While the modal loop runs, a timer polls the engine. The transfer is over when the engine calls
 * End, and its own result, not the dialog's, goes to the caller.
 */
#include "lcr/dialog/transfer_dialog.h"

#include "ui/prompter.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace lcr {

namespace {
// The engine's timer is a deadline; the dialog looks at it this often.
constexpr int kServeIntervalMs = 10;
} // namespace

TransferDialog::TransferDialog(const platform::StringTable &texts, ui::Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_texts(texts), m_prompter(prompter)
{
    // The status field with the animation over it, filling it while it plays.
    auto *field = new QWidget(this);
    field->setObjectName("1069");
    auto *stack = new QStackedLayout(field);
    stack->setStackingMode(QStackedLayout::StackAll);
    m_status = new QLabel(field);
    m_status->setWordWrap(true);
    m_animation = new QLabel(field);
    m_animation->setObjectName("135");
    m_animation->setAlignment(Qt::AlignCenter);
    m_animation->setAutoFillBackground(true);
    m_animation->hide();
    stack->addWidget(m_status);
    stack->addWidget(m_animation);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName("1073");
    m_retry = new QPushButton(QString::fromUtf8("Wiederholen"), this);
    m_retry->setObjectName("3");
    m_retry->hide();
    m_cancel = new QPushButton(QString::fromUtf8("Abbrechen"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_retry);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(field);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);
    setMinimumWidth(360);

    connect(m_retry, &QPushButton::clicked, this, [this] {
        // There is an engine only during Run.
        if (m_engine)
            m_engine->Retry();
    });
    connect(m_cancel, &QPushButton::clicked, this, &TransferDialog::reject);
    connect(&m_serve, &QTimer::timeout, this, &TransferDialog::Serve);
    connect(&m_frames, &QTimer::timeout, this, [this] {
        // The animations of reading (158, 164) and sending (the others) as moving arrows.
        static const char *const kFrames[] = {">", ">>", ">>>", ">>>>"};
        // Four frames in turn. For reading they are turned round: the third, >>>, becomes <<<. The
        // counter is not reset, so a new animation goes on where the last one stopped.
        QString frame = QString::fromLatin1(kFrames[m_frame++ % 4]);
        if (m_animationId == kAnimationRead || m_animationId == kAnimationStoreRead)
            std::reverse(frame.begin(), frame.end()), frame.replace('>', '<');
        m_animation->setText(frame);
    });
}

int TransferDialog::Run(const EngineMaker &make, const std::function<void(TransferEngine *)> &ready)
{
    std::unique_ptr<TransferEngine> engine = make(*this);
    // Set before the start, because the engine may already call back while starting. The pointer
    // only borrows; the local variable owns the engine.
    m_engine = engine.get();
    ready(m_engine);
    m_engine->Start();
    // An engine that failed at once has already ended. Its End found no visible dialog to close,
    // so opening one now would leave it standing.
    if (!m_engine->Ended()) {
        m_serve.start(kServeIntervalMs);
        exec();
        m_serve.stop();
    }
    ready(m_engine);
    // If the dialog closed while the engine had not ended, there is no result to ask for and the
    // run counts as cancelled.
    const int result = m_engine->Ended() ? m_engine->Result() : kResultCancel;
    // Cleared before the engine is destroyed on return, so that a late click or timer finds no
    // engine.
    m_engine = nullptr;
    return result;
}

void TransferDialog::Serve()
{
    if (m_engine)
        m_engine->Poll();
}

// While a transfer runs, this only asks the engine to cancel; the window stays until the engine
// calls End. End closes it through done, which does not come back here.
void TransferDialog::reject()
{
    if (m_engine && !m_engine->Ended())
        m_engine->Cancel(); // may wait for the logout's answer
    else
        QDialog::reject();
}

void TransferDialog::SetTitle(unsigned textId)
{
    setWindowTitle(QString::fromStdString(m_texts.text(textId)));
}

void TransferDialog::SetProgressRange(int upper)
{
    // An upper end of 0 makes Qt show a busy bar without a position.
    m_progress->setRange(0, upper);
}

void TransferDialog::SetProgress(int position)
{
    m_progress->setValue(position);
}

void TransferDialog::Animate(unsigned animation, bool play)
{
    // The frame timer reads the id to choose the direction. The first new frame comes after 250
    // ms; until then the label keeps its last text.
    m_animationId = animation;
    m_animation->setVisible(play);
    if (play)
        m_frames.start(250);
    else
        m_frames.stop();
}

void TransferDialog::SetStatus(unsigned textId)
{
    m_status->setText(QString::fromStdString(m_texts.text(textId)));
}

void TransferDialog::ShowFailure(const std::string &text)
{
    m_status->setText(QString::fromStdString(text));
    m_retry->show();
}

void TransferDialog::HideRetry()
{
    m_retry->hide();
    // The failure text goes with the button, so the next attempt does not start under an old
    // error.
    m_status->clear();
}

void TransferDialog::Tell(unsigned textId)
{
    // The message takes its caption from the window title, so the title has to be set before.
    m_prompter.Tell(m_texts.text(textId), ui::Severity::Error, windowTitle().toStdString());
}

void TransferDialog::SetWaitCursor(bool on)
{
    // Qt keeps override cursors on a stack. On, on, off would leave one behind, so repeated
    // requests are dropped.
    if (on == m_waitCursor)
        return;
    m_waitCursor = on;
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TransferDialog::End(int result)
{
    // Comes first, so that the wait cursor goes even when no window is open to close.
    SetWaitCursor(false);
    if (isVisible())
        done(result == kResultOk ? QDialog::Accepted : QDialog::Rejected);
}

} // namespace lcr
