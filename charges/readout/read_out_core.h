#pragma once
// The charge read-out as a state machine without I/O: the dialog feeds it its 100 ms timer,
// the layer's notifications and the cancel button; it drives the layer through ReadOutLink,
// shows its counts and ends the dialog through ReadOutView, and asks its questions through the
// Prompter. States: 1 open, 6 wait for the connection, 2 start sent, 3 records flowing,
// 5 start sent again (records were pending), 4 end sent.
//
// While one of its message boxes is up the timer and the receive loop do nothing (the box's
// own loop would run them inside it); closing a box posts a notification, so reading resumes.

#include "charges/records/charge_rec_list.h"
#include "protocol/layer_trace.h"
#include "ui/prompter.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace charges::readout {

// The bottom layer as the read-out uses it; packets move whole, without the service prefix.
class ReadOutLink {
public:
    virtual ~ReadOutLink() = default;
    virtual bool Open() = 0;
    virtual void Close() = 0;
    virtual bool Connected() = 0;
    // Bytes copied, 0 when nothing waits.
    virtual int Read(std::uint8_t *buffer, std::uint32_t size) = 0;
    // True when the packet went out.
    virtual bool Write(std::span<const std::uint8_t> packet) = 0;
    // Hands a notification to the layer; true when it says the connection went down.
    virtual bool Notify(std::uint64_t wParam, std::int64_t lParam) = 0;
};

class ReadOutView {
public:
    virtual ~ReadOutView() = default;
    virtual void StartTimer() = 0;
    virtual void StopTimer() = 0;
    virtual void ShowExpected(int count) = 0;
    virtual void ShowReceived(int count) = 0;
    virtual void ShowProgress(int percent) = 0;
    virtual void SetWaitCursor(bool on) = 0;
    // Posts the notification message to the dialog with both parameters 0.
    virtual void PostNotify() = 0;
    virtual void EndDialog() = 0;
};

enum class ReadOutState { Open = 1, Start = 2, Records = 3, EndSent = 4, StartAgain = 5, WaitConnect = 6 };

class ReadOutCore {
public:
    static constexpr std::uint32_t kTickMs = 100;
    static constexpr int kTimeoutTicks = 50;
    // Without the connection after this many ticks (30 s) the read-out ends as a failed open.
    static constexpr int kConnectTicks = 300;
    static constexpr std::size_t kPacketSize = 512;
    static constexpr std::size_t kMaxValue = 256;

    struct Setup {
        bool serviceMedium = false; // the client service library: 0xFE prefix, first byte dropped
        bool sumCounters = false;
        bool batchRead = false;     // no "nothing stored" message
    };

    ReadOutCore(ReadOutLink &link, ReadOutView &view, ui::Prompter &prompter, Setup setup,
                protocol::LayerTrace &trace = protocol::ProgramTrace());

    void Start();
    void OnTimer();
    void OnNotify(std::uint64_t wParam, std::int64_t lParam);
    void OnCancel();

    ReadOutState State() const { return m_state; }
    bool Running() const { return m_run; }
    bool Ended() const { return m_ended; }
    int Format() const { return m_format; }
    int Expected() const { return m_expected; }
    int Received() const { return m_received; }
    int LostTotal() const { return m_lostTotal; }
    // Records no decode took; each was answered "rejected", so the PABX keeps it.
    int Rejected() const { return m_rejected; }
    bool BoxOpen() const { return m_boxOpen; }

    CChargeRecList &Records() { return *m_records; }
    // The records when the run is to be taken, else none.
    std::unique_ptr<CChargeRecList> TakeResult();

private:
    void ReceiveLoop();
    // False when the loop must stop.
    bool Handle(std::span<const std::uint8_t> bytes);
    void OnStartResponse(const class MessageView &message);
    void OnRecord(const class MessageView &message);
    void OnEndResponse(const class MessageView &message);
    void Send(std::span<const std::uint8_t> message);
    void SendStart();
    void SendEnd();
    void TimeOut(bool sendEnd);
    void FailOpen();
    void End();
    ui::Answer Box(unsigned textId, ui::Buttons buttons, ui::Severity severity, unsigned captionId,
                   std::string text = {});
    void DropRunWithoutRecords();

    ReadOutLink &m_link;
    ReadOutView &m_view;
    ui::Prompter &m_prompter;
    protocol::LayerTrace &m_trace;
    Setup m_setup;
    ReadOutState m_state = ReadOutState::Open;
    int m_ticks = 0;
    int m_format = 1;
    bool m_run = true;
    bool m_ended = false;
    bool m_boxOpen = false;
    bool m_wentDown = false; // the connection went down before it was up
    int m_expected = 0;
    int m_received = 0;
    int m_lostTotal = 0;
    int m_rejected = 0;
    std::unique_ptr<CChargeRecList> m_records;
};

} // namespace charges::readout
