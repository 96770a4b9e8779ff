/*
 * Drives one transfer from opening the stack to a final result, with a timer message leading to
 * Poll for each step. Start opens the stack and derives the first status; Poll then either
 * refreshes the display, finishes with Ok, or stops and offers the error status. Retry runs Start
 * again on the same stack, while Cancel and success tear the stack down through Exit. Once the
 * result is no longer Running, Poll, Retry and Cancel do nothing.
 */
#include "config/transfer/transfer_controller.h"

#include "config/transfer/transfer_animation.h"
#include "config/transfer/transfer_texts.h"
#include "data/trace.h"

namespace config::transfer {

namespace {

constexpr const char *kTag = "CDlg_Trans";
constexpr std::uint32_t kStateError = 0;
constexpr std::uint32_t kStateRejected = 0xFFFF;
constexpr std::uint32_t kStateRunning = 0x301;
constexpr std::uint32_t kStateFinished = 0x302;

} // namespace

TransferController::TransferController(platform::EventLoop &loop, std::uint32_t job, std::unique_ptr<TransferStack> stack, TransferHooks hooks,
                                       std::string pattern, std::uint32_t &animationPosition)
    : MessageTarget(loop, "CDlg_Trans"), m_job(job), m_stack(std::move(stack)), m_hooks(std::move(hooks)),
      m_pattern(std::move(pattern)), m_position(animationPosition) {}

TransferController::~TransferController() {
    // A controller dropped while running still takes its stack down cleanly.
    if (m_result == TransferResult::Running && m_stack)
        Exit();
}

void TransferController::Start() {
    InitTrans();
    InitDlg();
}

void TransferController::InitTrans() {
    data::Trace(kTag, "Link_Init_Trans()");
    if (m_hooks.lockInput)
        m_hooks.lockInput(false);
    m_rejected = false;
    // The tests stop at the first failure, so Open is not called on a null stack or one without a
    // transfer layer.
    m_openFailed = !m_stack || !m_stack->HasTransferLayer() || m_stack->Open() == 0;
    if (m_hooks.lockInput)
        m_hooks.lockInput(true);
    if (m_openFailed) {
        Beep(TransferSound::Error);
        return;
    }
    m_polling = setTimer(kTimerId, kPollMs);
    m_progress = 0;
}

void TransferController::InitDlg() {
    data::Trace(kTag, "Link_Init_Dlg()");
    // A successful open implies a stack, which is why GetState needs no null check here.
    const std::uint32_t state = m_openFailed ? kStateError : m_stack->GetState();
    m_statusId = StatusTextId(m_job, m_openFailed, state);
    // Retry is offered after a failed open or state 0; a rejection (0xFFFF) gets its own text but
    // no Retry.
    m_retryVisible = m_openFailed || state == kStateError;
    Changed();
}

void TransferController::Poll() {
    if (m_result != TransferResult::Running || !m_polling)
        return;
    m_progress = m_stack->GetProgress();
    const std::uint32_t state = m_stack->GetState();
    if (state == kStateFinished) {
        m_stack->Close();
        Beep(TransferSound::Ok);
        StopPolling();
        // The edition pointer can point into the stack, so the hook must run before Exit destroys
        // the stack.
        if (m_hooks.takeTransferCopy)
            m_hooks.takeTransferCopy(m_stack->Edition());
        Exit();
        End(TransferResult::Ok);
        return;
    }
    if (state != kStateError && state != kStateRejected) {
        // Only state 0x301 moves the pattern; other intermediate states still report progress
        // through Changed.
        if (state == kStateRunning) {
            // The line is built before the step, so the first one shown uses the position left by
            // the previous dialog.
            m_animationLine = config::transfer::AnimationLine(m_pattern, m_position);
            m_position = NextAnimationPosition(m_position, m_job, m_pattern.size());
        }
        Changed();
        return;
    }
    m_rejected = state == kStateRejected;
    m_stack->Close();
    Beep(TransferSound::Error);
    StopPolling();
    // The status comes from a new GetState call after Close, not from the state read above. The
    // stack is kept for Retry.
    InitDlg();
}

void TransferController::Retry() {
    if (m_result != TransferResult::Running)
        return;
    data::Trace(kTag, "OnTransAgain()");
    Start();
}

void TransferController::Cancel(bool fromButton) {
    if (m_result != TransferResult::Running)
        return;
    data::Trace(kTag, fromButton ? "OnTransCancel()" : "OnCancel()");
    Exit();
    End(TransferResult::Cancel);
}

void TransferController::OnLinkNotify(std::uint32_t event) {
    if (m_stack)
        m_stack->OnLinkNotify(event);
}

std::string TransferController::StatusText() const { return TransferText(m_statusId); }

void TransferController::Exit() {
    data::Trace(kTag, "Link_Exit() Entry");
    if (m_hooks.lockInput)
        m_hooks.lockInput(false);
    StopPolling();
    if (m_stack) {
        m_stack->Close();
        m_stack.reset();
    }
    data::Trace(kTag, "Link_Exit() Exit");
}

void TransferController::End(TransferResult result) {
    // The result is set before the hook runs, so a listener sees the final value.
    m_result = result;
    Changed();
}

void TransferController::StopPolling() {
    if (m_polling)
        killTimer(kTimerId);
    m_polling = false;
}

void TransferController::Beep(TransferSound sound) {
    if (m_hooks.beep)
        m_hooks.beep(sound);
}

void TransferController::Changed() {
    if (m_hooks.changed)
        m_hooks.changed();
}

platform::LResult TransferController::onMessage(const platform::Message &message) {
    if (message.id == platform::kMsgTimer && message.wParam == kTimerId)
        Poll();
    return 0;
}

} // namespace config::transfer
