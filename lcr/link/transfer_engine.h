#pragma once
// The frame that every transfer of Tarifload shares, without any UI: the state word (job bits
// 0-3, the phase in bits 4-15, bit 28 after a time-out), the one timer (id 1) as a deadline on a
// Clock, the send and receive buffers, the result the dialog ends with and the failure text.
// Each medium derives its state machine from it; one thin dialog shows it through TransferView.
//
// The owner calls Start once, passes the medium's events on, calls Poll when TimerDue has come,
// and routes the dialog's Cancel and Retry buttons here.

#include "lcr/link/lcr_codec.h"
#include "platform/clock.h"
#include "platform/strings.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace lcr {

class CTarifloadDoc;

enum TransferJob : std::uint32_t {
    kJobSend = 1,
    kJobRead = 2,
    kJobDownloadRequest = 4,
    kJobBits = 0x0F,
};
inline constexpr std::uint32_t kPhaseBits = 0xFFF0;
inline constexpr std::uint32_t kTimedOut = 0x10000000;

// Dialog results.
inline constexpr int kResultOk = 1, kResultCancel = 2;

// Texts of the transfer dialogs in "Tlangde".
enum TransferText : unsigned {
    kTextDefaultInterface = 2001, // the interface word used when none is set
    kTextTitleSend = 2100,
    kTextTitleRead = 2101,
    kTextTransferFailed = 2102,
    kTextWaitingForPabx = 2104, // a serial port is open and waits for the PABX
    kTextTitleAwaitTable = 2105,
    kTextCannotOpenMedium = 2107,
};

// Animations of the dialog's status field.
enum TransferAnimation : unsigned {
    kAnimationRead = 158,
    kAnimationSend = 159,
    kAnimationSerialSend = 160,
    kAnimationStoreSend = 163,
    kAnimationStoreRead = 164,
};

// The dialog as a transfer drives it.
class TransferView {
public:
    virtual ~TransferView() = default;
    virtual void SetTitle(unsigned textId) = 0;
    virtual void SetProgressRange(int upper) = 0;
    virtual void SetProgress(int position) = 0;
    // Plays the animation endlessly over the status text; false stops and hides it.
    virtual void Animate(unsigned animation, bool play) = 0;
    // The failure text in the status field and the retry button shown.
    virtual void ShowFailure(const std::string &text) = 0;
    virtual void HideRetry() = 0;
    // A text in the status field (the serial media say what they wait for).
    virtual void SetStatus(unsigned textId) { (void)textId; }
    // A message box with the error icon.
    virtual void Tell(unsigned textId) = 0;
    virtual void SetWaitCursor(bool on) = 0;
    // Ends the modal dialog with the result.
    virtual void End(int result) = 0;
};

class TransferEngine {
public:
    TransferEngine(TransferView &view, const platform::Clock &clock, const platform::StringTable &texts);
    virtual ~TransferEngine() = default;
    TransferEngine(const TransferEngine &) = delete;
    TransferEngine &operator=(const TransferEngine &) = delete;

    // The job and its documents; `readBack` receives a table read back after a send.
    void Prepare(TransferJob job, CTarifloadDoc *doc, CTarifloadDoc *readBack = nullptr);

    virtual void Start() = 0;  // the dialog has opened
    virtual void Cancel() = 0; // its cancel button
    virtual void Retry() = 0;  // its retry button

    // When the timer is due (monotonic ms), nothing when none runs.
    std::optional<std::int64_t> TimerDue() const { return m_timerDue; }
    // Runs the time-out when its time has come.
    void Poll();

    std::uint32_t State() const { return m_state; }
    std::uint32_t Job() const { return m_state & kJobBits; }
    std::uint32_t Phase() const { return m_state & kPhaseBits; }
    std::uint32_t ShownState() const { return m_shownState; }
    int Result() const { return m_nResult; }
    bool Ended() const { return m_ended; }
    int Progress() const { return m_progress; }
    int ProgressRange() const { return m_progressRange; }
    // The document the transfer fills or sends now (after a download request: the read-back one).
    CTarifloadDoc *DocumentInWork() const { return m_pDoc; }
    const std::string &FailureText() const { return m_failureText; }

protected:
    virtual void OnTimer() = 0;

    void StartTimer(int ms);
    void StopTimer() { m_timerDue.reset(); }
    bool TimerRunning() const { return m_timerDue.has_value(); }
    void SetPhase(std::uint32_t phase) { m_state = (m_state & ~kPhaseBits) | (phase & kPhaseBits); }
    void SetJob(std::uint32_t job) { m_state = (m_state & ~kJobBits) | (job & kJobBits); }

    void SetProgressRange(int upper);
    void SetProgress(int position);
    void AdvanceProgress(int by) { SetProgress(m_progress + by); }
    // The failure display: animation stopped and hidden, text 2102 ": %8.8X", retry shown.
    void ShowFailure(std::uint32_t state);
    void EndDialog(int result);
    std::string Text(unsigned id) const;

    // A frame of ours, as a trace dump shows it.
    void TraceSent(const char *what, ByteView frame, std::size_t limit = 20) const;
    void TraceReceived(ByteView frame) const;
    void Trace(int level, const std::string &text) const;
    // Failures are traced with the bare text.
    void TraceError(const std::string &text) const;
    virtual const char *ClassName() const = 0;

    TransferView &m_view;
    const platform::Clock &m_clock;
    const platform::StringTable &m_texts;
    std::uint32_t m_state = 0;
    std::uint32_t m_shownState = 0;
    int m_nResult = kResultOk;
    std::array<std::uint8_t, 1024> m_sendBuffer{};
    std::array<std::uint8_t, 1024> m_receiveBuffer{};
    CTarifloadDoc *m_pDoc = nullptr;
    CTarifloadDoc *m_pReadDoc = nullptr;

private:
    std::optional<std::int64_t> m_timerDue;
    int m_progress = 0;
    int m_progressRange = 0;
    bool m_ended = false;
    std::string m_failureText;
};

// "%8.8X" of a value.
std::string Hex8(std::uint32_t value);

} // namespace lcr
