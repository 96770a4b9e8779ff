#pragma once
// The logic of the transfer dialog, without widgets: it opens the stack of one job, polls the
// transfer layer every 50 ms on its event loop's clock, keeps the status text, the Retry
// button's visibility, the progress and the animation line, and ends with OK (the document
// took the transfer copy) or Cancel (the document is left alone). The dialog shows what it
// holds and forwards its buttons; tests drive it on a manual clock.

#include "config/transfer/transfer_stack.h"
#include "platform/message_target.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace config::transfer {

enum class TransferSound { Ok, Error };
enum class TransferResult { Running, Ok, Cancel };

// What the controller asks of the program around it; every entry may be empty.
struct TransferHooks {
    // The job finished: the document becomes a copy of the transfer copy and is validated,
    // and the program takes the edition context the transfer ran on (the PABX's firmware
    // version); nullptr when the stack had none of its own.
    std::function<void(const EditionContext *transferEdition)> takeTransferCopy;
    // The input lock of the rest of the program is set (true) or released (false).
    std::function<void(bool)> lockInput;
    std::function<void(TransferSound)> beep;
    // Something shown changed (texts, Retry, progress, animation) or the dialog ended.
    std::function<void()> changed;
};

class TransferController final : public platform::MessageTarget {
public:
    static constexpr std::uint64_t kTimerId = 2872;
    static constexpr std::int64_t kPollMs = 50;

    // Polls on `loop`. `pattern` is the animation pattern (string 580, or kDefaultPattern).
    TransferController(platform::EventLoop &loop, std::uint32_t job, std::unique_ptr<TransferStack> stack, TransferHooks hooks,
                       std::string pattern, std::uint32_t &animationPosition);
    ~TransferController() override;

    // The dialog's start: opens the stack and shows the first status.
    void Start();
    // One poll (the timer calls it).
    void Poll();
    void Retry();
    // The Cancel button, or Escape and the close box (`fromButton` false); only the trace differs.
    void Cancel(bool fromButton = true);
    // A link event: passed to the bottom layer.
    void OnLinkNotify(std::uint32_t event);

    std::uint32_t Job() const { return m_job; }
    bool OpenFailed() const { return m_openFailed; }
    bool Rejected() const { return m_rejected; }
    int StatusId() const { return m_statusId; }
    std::string StatusText() const;
    bool RetryVisible() const { return m_retryVisible; }
    int Progress() const { return m_progress; }
    const std::string &AnimationLine() const { return m_animationLine; }
    TransferResult Result() const { return m_result; }
    bool Polling() const { return m_polling; }

protected:
    platform::LResult onMessage(const platform::Message &message) override;

private:
    void InitTrans();
    void InitDlg();
    void Exit();
    void End(TransferResult result);
    void StopPolling();
    void Beep(TransferSound sound);
    void Changed();

    std::uint32_t m_job;
    std::unique_ptr<TransferStack> m_stack;
    TransferHooks m_hooks;
    std::string m_pattern;
    std::uint32_t &m_position;
    bool m_openFailed = false;
    bool m_rejected = false;
    bool m_polling = false;
    bool m_retryVisible = false;
    int m_statusId = 0;
    int m_progress = 0;
    std::string m_animationLine;
    TransferResult m_result = TransferResult::Running;
};

} // namespace config::transfer
