/*
 * Drives the table exchange as a state machine fed by the port's notifications and one timer.
 * Start or Retry opens the port, OnPortEvent answers the ready event with the settings and passes
 * received data to RunStep, which picks the handler by phase. Handlers return kContinue or
 * kFailed, and OnPortEvent alone turns a failure into Fail. A send and a read share the phases and
 * SendLCRTable, with the job's send bit choosing the direction. m_offset and m_sequence move on
 * only after a part was acknowledged or accepted.
 */
#include "lcr/link/portv24_transfer.h"

#include "lcr/core/tarifload_doc.h"
#include "lcr/link/portv24_messages.h"

#include <algorithm>
#include <cstdio>

namespace lcr {

namespace {
// A table read is given room for this much beyond twice the estimate.
constexpr std::size_t kTableSlack = 55240;
} // namespace

PortV24Transfer::PortV24Transfer(TransferView &view, PortV24Link &port, platform::Handle window,
                                 const platform::Clock &clock, const platform::StringTable &texts)
    : TransferEngine(view, clock, texts), m_port(port), m_window(window)
{
}

// The port is held by reference and closed here, so it must outlive the transfer.
PortV24Transfer::~PortV24Transfer()
{
    ClosePort();
}

namespace {
unsigned AnimationOf(std::uint32_t job)
{
    return (job & kJobSend) ? kAnimationSerialSend : kAnimationRead;
}
} // namespace

void PortV24Transfer::Start()
{
    Trace(1, "OnInitDialog()");
    if (Job() & kJobSend) {
        m_view.SetTitle(kTextTitleSend);
        // ReceiveLCRTable reports percent + 2, so a full table ends at 102; an empty one has no
        // parts to show.
        SetProgressRange(m_pDoc && !m_pDoc->m_pLcrTable.empty() ? 102 : 2);
    } else {
        m_view.SetTitle(kTextTitleRead);
        SetProgressRange(100);
    }
    SetProgress(0);
    // Without a port the dialog stays up with the message, and no timer is started.
    if (!OpenPort()) {
        m_view.Animate(AnimationOf(Job()), false);
        SetProgress(0);
        m_view.SetStatus(kTextCannotOpenMedium);
        return;
    }
    m_view.Animate(AnimationOf(Job()), true);
    StartTimer(kConnectTimeoutMs);
}

// Clears m_failed as well, so that after a Retry the messages are handled again. m_messageId is
// filled through its address and handed out by MessageId().
bool PortV24Transfer::OpenPort()
{
    if (m_port.Open(&m_messageId, kPortNumber, kRateCode, m_window, 0) != 1)
        return false;
    m_portOpen = true;
    m_failed = false;
    SetPhase(kPhaseOpened);
    m_sequence = 0;
    return true;
}

// May be called repeatedly: m_portOpen lets the port be closed once per successful opening.
void PortV24Transfer::ClosePort()
{
    if (m_portOpen)
        m_port.Close();
    m_portOpen = false;
}

void PortV24Transfer::OnPortEvent(std::uint32_t event)
{
    Trace(1, "OnPortV24Notify(event " + std::to_string(event) + ")");
    // Drops notifications that still arrive after the port was closed or the dialog ended.
    if (Ended() || !m_portOpen)
        return;
    // Other events leave before StopTimer, so they do not lengthen the wait for an answer.
    if (event != portv24::kEventReady && event != portv24::kEventData)
        return;
    StopTimer();
    int result = kContinue;
    if (event == portv24::kEventReady) {
        result = SendSettings();
    } else {
        const int got = m_port.Read(m_receiveBuffer);
        // The clamp keeps the view inside the buffer even when Read reports an error below zero or
        // a length above the buffer's size.
        const ByteView message(m_receiveBuffer.data(), std::size_t(std::clamp(got, 0, int(m_receiveBuffer.size()))));
        if (got <= 0)
            return;
        TraceReceived(message);
        if (m_failed)
            return; // after a failure the PABX's messages are only taken
        // The reported length exceeds what the buffer can hold, so the message is refused, not
        // parsed from its first bytes.
        if (got > int(m_receiveBuffer.size())) {
            TraceError("message too long: " + std::to_string(got));
            result = kFailed;
        } else {
            result = RunStep(message);
        }
    }
    if (result == kFailed) {
        Fail();
        return;
    }
    // The settings' answer is waited for too: a PABX that stays silent ends in the time-out.
    if (!Ended() && !TimerRunning())
        StartTimer(kReplyTimeoutMs);
}

// Data that arrives in a phase without a handler, such as kPhaseOpened before the settings went
// out, counts as a failure.
int PortV24Transfer::RunStep(ByteView message)
{
    switch (Phase()) {
    case kPhaseSettings:
        return ReceiveSettingsAnswer(message);
    case kPhaseAwaitRequest:
        return ReceiveLCRTableReq(message);
    case kPhaseAwaitReady:
        return ReceiveLCRTableReady(message);
    case kPhaseParts:
        return ReceiveLCRTable(message);
    case kPhaseEnd:
        return ReceiveLCRTableEnd(message);
    default:
        TraceError("message in phase 0x" + Hex8(Phase()));
        return kFailed;
    }
}

int PortV24Transfer::SendSettings()
{
    // Set before the write, so that the answer is judged by ReceiveSettingsAnswer.
    SetPhase(kPhaseSettings);
    const ByteVector message =
        (Job() & kJobSend) ? portv24msg::SendSettings(m_pDoc->m_bLcrEnabled, m_pDoc->m_nFallbackMode,
                                                      m_pDoc->m_nTotalFallbackDepth)
                           : portv24msg::ReadSettings();
    return Send(message, "settings") ? kContinue : kFailed;
}

int PortV24Transfer::ReceiveSettingsAnswer(ByteView message)
{
    // The PABX answers the settings with its table request.
    if (portv24msg::Is(message, portv24msg::kTableRequest))
        return TableRequested();
    TraceError((Job() & kJobSend) ? "error sending lcr settings" : "error receiving lcr settings");
    return kFailed;
}

int PortV24Transfer::ReceiveLCRTableReq(ByteView message)
{
    if (portv24msg::Is(message, portv24msg::kTableRequest))
        return TableRequested();
    TraceError("error receiving LCR table request");
    return kFailed;
}

// The directions part here: a send waits for the PABX's table ready, while a read acknowledges at
// once to call for the first part.
int PortV24Transfer::TableRequested()
{
    m_state = Job();
    if (Job() & kJobSend) {
        SetPhase(kPhaseAwaitReady);
        // Started here, the longer limit stands: OnPortEvent sets the 5 second reply time-out only
        // when no timer is running.
        StartTimer(kConnectTimeoutMs);
        // Done before the first part is cut, since offsets and progress refer to the table as it
        // is after this.
        m_pDoc->OptimizeLCRTable();
        return kContinue;
    }
    return SendLCRTable(true);
}

int PortV24Transfer::ReceiveLCRTableReady(ByteView message)
{
    if (!portv24msg::Is(message, portv24msg::kTableReady)) {
        TraceError("error receiving LCR table ready");
        return kFailed;
    }
    const int result = SendLCRTable(true);
    // An empty table yields kTableDone at once, and the end message follows without any part.
    return result == kTableDone ? SendLCRTableEnd() : result;
}

// Sends the next message of the table phase: an acknowledgement for a read, a part for a send. It
// does not advance m_offset, so calling it again repeats the same part. kTableDone is returned for
// a send alone, once all bytes are acknowledged.
int PortV24Transfer::SendLCRTable(bool first)
{
    if (first) {
        SetPhase(kPhaseParts);
        m_offset = m_offsetAtUpdate = 0;
        m_sequence = 0;
        m_repeats = 0;
        m_tableIn.clear();
        if (!(Job() & kJobSend))
            m_pDoc->GetEstimatedLCRTableSize(&m_estimate);
    }
    if (!(Job() & kJobSend))
        return Send(portv24msg::Single(portv24msg::kPartAck), "acknowledge") ? kContinue : kFailed;
    const ByteVector &table = m_pDoc->m_pLcrTable;
    if (m_offset >= table.size())
        return kTableDone;
    // A table of 60 bytes goes out as 25, 25 and 10 bytes; at offset 60 the test above ends it.
    m_partLength = std::min(table.size() - m_offset, portv24msg::kPartBytes);
    return Send(portv24msg::Part(m_sequence, ByteView(table).subspan(m_offset, m_partLength)), "LCR table part")
               ? kContinue
               : kFailed;
}

int PortV24Transfer::ReceiveLCRTable(ByteView message)
{
    if (!(Job() & kJobSend))
        return ReceiveTablePart(message);
    if (!portv24msg::Is(message, portv24msg::kPartAck)) {
        char text[80];
        std::snprintf(text, sizeof text, "error send LCR table(count %d): 0x%2.2X", int(m_sequence),
                      unsigned(message.empty() ? 0xFF : message[0]));
        TraceError(text);
        // A part is sent once more; the second refusal in a row ends the transfer.
        if (m_repeats++ > 0)
            return kFailed;
        return SendLCRTable(false);
    }
    // Eight bits wide: a send numbers its parts from 0, and 0 follows 255.
    ++m_sequence;
    m_offset += m_partLength;
    // The repeat allowance is per part, so an accepted part restores it.
    m_repeats = 0;
    // After 25 of 60 bytes this shows 41 + 2 = 43. The size is not zero here, because an empty
    // table goes straight to the end phase.
    SetProgress(int(m_offset * 100 / m_pDoc->m_pLcrTable.size()) + 2);
    const int result = SendLCRTable(false);
    return result == kTableDone ? SendLCRTableEnd() : result;
}

// Collects the parts in m_tableIn; the document's table is replaced only when the PABX ends the
// transfer, so a failed read leaves it as it was.
int PortV24Transfer::ReceiveTablePart(ByteView message)
{
    if (portv24msg::Is(message, portv24msg::kEndAck)) {
        Trace(4, "LCR table complete received");
        m_pDoc->m_pLcrTable = m_tableIn;
        m_pDoc->m_nLcrTableLength = int(m_tableIn.size());
        Finish();
        return kContinue;
    }
    // A read expects its first part as number 1, and the cast makes 0 follow 255. A repeated or
    // skipped number gives no bytes and fails.
    const auto bytes = portv24msg::PartBytes(message, std::uint8_t(m_sequence + 1));
    // Bounds what a PABX that does not end its table can make this collect: an estimate of 10000
    // allows 75240 bytes.
    const std::size_t room = 2 * std::size_t(m_estimate) + kTableSlack;
    if (!bytes || m_tableIn.size() + bytes->size() > room) {
        TraceError("error receiving LCR table");
        return kFailed;
    }
    m_tableIn.insert(m_tableIn.end(), bytes->begin(), bytes->end());
    ++m_sequence;
    m_offset = m_tableIn.size();
    if (m_estimate)
        AdvanceProgress(int((m_offset - m_offsetAtUpdate) * 100 / m_estimate));
    m_offsetAtUpdate = m_offset;
    // The acknowledgement also calls for the next part.
    return SendLCRTable(false);
}

int PortV24Transfer::SendLCRTableEnd()
{
    // The phase changes first, so the answer to the end message goes to ReceiveLCRTableEnd and is
    // not taken for a part's answer.
    SetPhase(kPhaseEnd);
    return Send(portv24msg::Single(portv24msg::kTableEnd), "LCR table end") ? kContinue : kFailed;
}

int PortV24Transfer::ReceiveLCRTableEnd(ByteView message)
{
    if (!portv24msg::Is(message, portv24msg::kEndAck)) {
        TraceError("error receiving LCR table end");
        return kFailed;
    }
    Finish();
    return kContinue;
}

void PortV24Transfer::Finish()
{
    ClosePort();
    EndDialog(kResultOk);
}

// Leaves the port open: m_failed makes OnPortEvent read and drop what still comes, until Retry or
// the destructor closes it.
void PortV24Transfer::Fail()
{
    Trace(2, "error: state 0x" + Hex8(m_state));
    StopTimer();
    m_failed = true;
    m_view.Animate(AnimationOf(Job()), false);
    ShowFailure(m_state);
}

// Unlike Fail, a time-out closes the port, so a late answer is ignored. kTimedOut is added to the
// state for the failure shown.
void PortV24Transfer::OnTimer()
{
    Trace(1, "OnTimer()");
    if (Phase() >= kPhaseOpened)
        ClosePort();
    StopTimer();
    m_view.Animate(AnimationOf(Job()), false);
    SetProgress(0);
    ShowFailure(m_state | kTimedOut);
}

// The port is not closed here but by the destructor; OnPortEvent ignores events once the dialog
// has ended.
void PortV24Transfer::Cancel()
{
    Trace(1, "OnCancel()");
    if (!Ended())
        EndDialog(kResultCancel);
}

void PortV24Transfer::Retry()
{
    Trace(1, "OnRetry()");
    if (Ended())
        return;
    // A failed step leaves the port open: it is opened anew.
    ClosePort();
    StopTimer();
    m_state = Job();
    // When the port does not open, the view keeps its state and no timer runs.
    if (!OpenPort())
        return;
    SetProgress(0);
    m_view.HideRetry();
    m_view.Animate(AnimationOf(Job()), true);
    StartTimer(kConnectTimeoutMs);
}

bool PortV24Transfer::Send(const ByteVector &message, const char *what)
{
    TraceSent(what, message, 30);
    const int written = m_port.Write(message);
    // A partial write counts as a failure, and the rest is not sent later.
    if (written != int(message.size())) {
        TraceError(std::string("error writing the ") + what);
        return false;
    }
    return true;
}

} // namespace lcr
