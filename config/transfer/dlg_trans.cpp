/*
 * Puts the window of one transfer together and keeps it in step with a controller it owns. The
 * constructor creates the widgets, then OnInitDialog builds the message target, the states, the
 * stack and the controller, in that order, and starts the transfer. From then on the controller
 * reports changes through a hook to Mirror, which copies its state into the widgets and closes the
 * dialog once there is a result. Buttons, Escape and link messages go the other way, into the
 * controller.
 */
#include "config/transfer/dlg_trans.h"

#include "config/transfer/transfer_animation.h"
#include "config/transfer/transfer_runtime.h"
#include "config/transfer/transfer_texts.h"
#include "platform/message_target.h"
#include "platform/registered_messages.h"
#include "protocol/states/transfer_state_machine.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace config::transfer {

// One id for the whole process, 0 until the first dialog registers the message. It is returned by
// reference because the stack gets its address and may change it.
std::uint32_t &TransMessageId() {
    static std::uint32_t id = 0;
    return id;
}

CDlg_Trans::CDlg_Trans(std::uint32_t job, int medium, TransferDialogSetup setup, QWidget *parent)
    : QDialog(parent), m_job(job) {
    setWindowTitle(QStringLiteral("Datenübertragung"));
    setModal(true);
    // Registered again for each dialog, which also overwrites a value that an earlier link left in
    // the shared id.
    TransMessageId() = platform::registerMessage("ZYNCF_NO_MESSAGE");

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_status = new QLabel(QStringLiteral("Bitte warten"), this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setAlignment(Qt::AlignCenter);
    // Wide enough for every status text, so the window keeps its size while the texts change.
    int widest = 0;
    for (int id = 540; id <= kTextOpenFailed; ++id)
        widest = std::max(widest, m_status->fontMetrics().horizontalAdvance(QString::fromStdString(TransferText(id))));
    m_status->setMinimumWidth(widest);
    m_animation = new QLabel(this);
    m_animation->setObjectName(QStringLiteral("animation"));
    m_animation->setAlignment(Qt::AlignCenter);
    QFont mono = m_animation->font();
    mono.setFamily(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    m_animation->setFont(mono);
    m_retry = new QPushButton(QStringLiteral("&Wiederholen"), this);
    m_retry->setObjectName(QStringLiteral("retry"));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter would then press one
    // of them in the middle of a transfer.
    m_retry->setAutoDefault(false);
    m_cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_cancel->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_retry);
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_progress);
    layout->addWidget(m_status);
    layout->addWidget(m_animation);
    layout->addLayout(buttons);

    connect(m_retry, &QPushButton::clicked, this, [this] { m_controller->Retry(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_controller->Cancel(true); });

    // Comes last because starting the controller can already call Mirror, which writes to the
    // widgets made above.
    OnInitDialog(medium, setup);
}

CDlg_Trans::~CDlg_Trans() {
    // The controller takes its stack down first; the states and the notification window the
    // stack uses go after it.
    m_controller.reset();
}

// `setup` is the constructor's own parameter and is gone when it returns, so the lambdas below
// capture copies of what they need from it and no reference to it.
void CDlg_Trans::OnInitDialog(int medium, TransferDialogSetup &setup) {
    platform::EventLoop &loop = setup.runtime->Loop();
    m_notify = std::make_unique<platform::CallbackTarget>(
        loop, "CDlg_Trans", "Datenübertragung", [this](const platform::Message &message) -> platform::LResult {
            // Read anew for each message, since the id can change while the link is open. The test
            // against 0 keeps an unset id from matching a message numbered 0.
            const std::uint32_t id = TransMessageId();
            if (m_controller && ((id != 0 && message.id == id) || message.id == kMsgCommNotify))
                m_controller->OnLinkNotify(static_cast<std::uint32_t>(message.lParam));
            return 1;
        });
    m_states = std::make_unique<protocol::TransferStateMachine>();

    StackInputs inputs = setup.stack;
    inputs.registry = &setup.runtime->Registry();
    inputs.job = m_job;
    inputs.states = m_states.get();
    inputs.notifyWindow = m_notify->handle();
    // The address and not the value, so that the layer that changes the id and the callback above
    // look at the same variable.
    inputs.notifyMessage = &TransMessageId();

    TransferHooks hooks = setup.hooks;
    QWidget **lock = setup.transLock;
    hooks.lockInput = [this, lock](bool on) {
        if (lock)
            *lock = on ? this : nullptr;
    };
    hooks.changed = [this] { Mirror(); };

    // An empty text would leave the animation blank, so the built-in pattern takes its place.
    std::string pattern = TransferText(kTextPattern);
    if (pattern.empty())
        pattern = kDefaultPattern;
    m_controller = std::make_unique<TransferController>(loop, m_job, BuildTransferStack(medium, inputs), std::move(hooks),
                                                        std::move(pattern), ProgramAnimationPosition());
    m_controller->Start();
}

void CDlg_Trans::Mirror() {
    // The hook can fire while the controller is still being constructed or is being reset, and the
    // pointer is null then.
    if (!m_controller)
        return;
    const TransferController &c = *m_controller;
    m_progress->setValue(c.Progress());
    m_status->setText(QString::fromStdString(c.StatusText()));
    m_animation->setText(QString::fromStdString(c.AnimationLine()));
    m_retry->setVisible(c.RetryVisible());
    // Changes may be reported again after the result is known; m_ended lets done() run only once.
    if (c.Result() != TransferResult::Running && !m_ended) {
        m_ended = true;
        done(c.Result() == TransferResult::Ok ? Accepted : Rejected);
    }
}

// While the result is Running, which includes a failed transfer that waits for Retry, this only
// asks the controller to cancel. The window then closes through Mirror and done(Rejected), so the
// stack is not left open behind a closed dialog.
void CDlg_Trans::reject() {
    if (m_controller && m_controller->Result() == TransferResult::Running)
        m_controller->Cancel(false);
    else
        QDialog::reject();
}

} // namespace config::transfer
