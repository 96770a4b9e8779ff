/*
 * Sends the LCR switch, the settings and an optional table as records over a serial line, one at a
 * time. OnCommNotify drives it: RunStep picks the receiver for the current phase, which reads what
 * has come and, once the expected answer is there, sends the next record and moves the phase on.
 * The timer has two uses, the short pause after the greeting and the time-outs, and m_pausing
 * tells them apart. A failed step leaves the port open, a time-out closes it, and in both cases
 * the line stays bound for Retry or Cancel.
 */
#include "lcr/link/v24_transfer.h"

#include "lcr/core/tarifload_doc.h"
#include "lcr/link/serial_records.h"

#include <algorithm>

namespace lcr {

V24Transfer::V24Transfer(TransferView &view, SioLine &line, platform::Handle window, const platform::Clock &clock,
                         const platform::StringTable &texts)
    : TransferEngine(view, clock, texts), m_line(line), m_window(window)
{
}

void V24Transfer::Start()
{
    Trace(1, "OnInitDialog()");
    const bool withTable = m_pDoc && !m_pDoc->m_pLcrTable.empty();
    m_view.Animate(kAnimationSerialSend, false);
    m_view.SetTitle(kTextTitleSend);
    // One step each for the acknowledged switch and settings records, plus 100 for the table's
    // percentage: 102 with a table, 2 without.
    SetProgressRange(withTable ? 102 : 2);
    SetProgress(0);
    if (withTable && m_pDoc->m_pLcrTable.size() > serial::kLargestTable) {
        // The records address the table with four hexadecimal digits.
        TraceError("LCR table too long for the serial records: " + std::to_string(m_pDoc->m_pLcrTable.size()) +
                     " bytes");
        ShowFailure(m_state);
        return;
    }
    if (!m_line.Bind())
        return; // waits for Cancel
    if (m_line.Setup(m_window) != 0) {
        m_line.Release();
        m_view.Tell(kTextCannotOpenMedium);
        EndDialog(kResultCancel);
        return;
    }
    // The dialog stays up and the line is not released, because Retry does nothing on an unbound
    // line.
    if (m_line.Open() != 0) {
        TraceError("error opening the serial port");
        m_view.Animate(kAnimationSerialSend, false);
        SetProgress(0);
        m_view.SetStatus(kTextCannotOpenMedium);
        return;
    }
    m_portOpen = true;
    m_view.Animate(kAnimationSerialSend, false);
    SetPhase(kPhaseAwaitGreeting);
    m_collected = 0;
    m_view.SetStatus(kTextWaitingForPabx);
    SetProgress(0);
    StartTimer(kConnectTimeoutMs);
}

void V24Transfer::OnCommNotify()
{
    Trace(1, "OnCommNotify()");
    if (Ended() || !m_portOpen)
        return;
    // Returning before StopTimer keeps the pause's deadline, on which OnTimer sends the first
    // record.
    if (m_pausing) {
        ReadMore(); // nothing is due from the PABX before the switch
        m_collected = 0;
        return;
    }
    if (Phase() == kPhaseFailed) {
        std::array<std::uint8_t, 1024> discard{};
        m_line.Read(discard);
        return;
    }
    // Each notification ends the running wait. If the step arms no timer of its own, 5000 ms start
    // below, so a greeting that has come in part no longer has the rest of its 30000 ms.
    StopTimer();
    if (RunStep() != kContinue) {
        Fail();
        return;
    }
    if (!Ended() && !TimerRunning())
        StartTimer(kReplyTimeoutMs);
}

int V24Transfer::RunStep()
{
    switch (Phase()) {
    case kPhaseAwaitGreeting:
        return ReceiveConnect();
    case kPhaseAwaitGo:
        return ReceiveLCRDataReady();
    case kPhaseSwitch:
    case kPhaseSettings:
    case kPhaseDataConnect:
    case kPhaseData:
    case kPhaseEnd:
        return ReceiveAcknowledged();
    default:
        ReadMore();
        return kContinue;
    }
}

int V24Transfer::ReceiveConnect()
{
    Trace(4, "ReceiveConnect(State: 0x" + Hex8(m_state) + ")");
    ReadMore();
    // The search covers all collected bytes, as the greeting may arrive split over several
    // notifications.
    if (!serial::HoldsGreeting(ByteView(m_receiveBuffer.data(), m_collected)))
        return kContinue;
    SendRecord(serial::GreetingAcknowledge(), "acknowledge"); // its result is not used
    m_view.Animate(kAnimationSerialSend, true);
    // The PABX needs a moment after the greeting before it takes the first record.
    m_pausing = true;
    // A running timer also keeps OnCommNotify from starting the reply time-out over the pause.
    StartTimer(kGreetingPauseMs);
    return kContinue;
}

int V24Transfer::ReceiveAcknowledged()
{
    const serial::ScannedAnswer scanned = serial::ScanAnswer(ReadMore());
    if (scanned.answer == serial::RecordAnswer::None)
        return kContinue;
    if (scanned.answer == serial::RecordAnswer::Refused) {
        TraceError("NAK received");
        return kFailed;
    }
    // The phase names the record that was just acknowledged, so each case sends its successor.
    switch (Phase()) {
    case kPhaseSwitch:
        AdvanceProgress(1);
        return SendSettings();
    case kPhaseSettings:
        AdvanceProgress(1);
        return m_pDoc->m_pLcrTable.empty() ? SendDisconnect() : SendLCRDataConnect();
    case kPhaseDataConnect:
        SetPhase(kPhaseAwaitGo);
        StartTimer(kConnectTimeoutMs);
        m_pDoc->OptimizeLCRTable();
        // The go-ahead may have come behind the ACK.
        m_collected = std::min(scanned.rest.size(), m_receiveBuffer.size() - 1);
        // Moved to the front of the buffer, a go-ahead that is still incomplete can be completed
        // by the next ReadMore.
        std::copy_n(scanned.rest.begin(), m_collected, m_receiveBuffer.begin());
        m_receiveBuffer[m_collected] = 0;
        if (serial::HoldsGoAhead(ByteView(m_receiveBuffer.data(), m_collected))) {
            // Ends the long wait for the go-ahead, so that OnCommNotify arms the shorter reply
            // time-out for the first data record.
            StopTimer();
            return StartDataRecords();
        }
        return kContinue;
    case kPhaseData:
        // The offset already lies behind the acknowledged record, so reaching the table's size
        // means that the last one was accepted.
        if (m_offset >= m_pDoc->m_pLcrTable.size())
            return SendDisconnect();
        return SendDataRecord();
    case kPhaseEnd:
        Finish();
        return kContinue;
    default:
        return kContinue;
    }
}

int V24Transfer::ReceiveLCRDataReady()
{
    ReadMore();
    if (!serial::HoldsGoAhead(ByteView(m_receiveBuffer.data(), m_collected)))
        return kContinue;
    return StartDataRecords();
}

int V24Transfer::StartDataRecords()
{
    SetPhase(kPhaseData);
    m_offset = 0;
    if (m_pDoc->m_pLcrTable.empty())
        return SendDisconnect(); // nothing left after the optimisation
    return SendDataRecord();
}

int V24Transfer::SendLCRSwitch()
{
    SetPhase(kPhaseSwitch);
    return SendRecord(serial::LcrSwitchRecord(m_pDoc->m_bLcrEnabled), "LCR switch") ? kContinue : kFailed;
}

int V24Transfer::SendSettings()
{
    SetPhase(kPhaseSettings);
    return SendRecord(serial::SettingsRecord(m_pDoc->m_nFallbackMode, m_pDoc->m_nTotalFallbackDepth), "settings")
               ? kContinue
               : kFailed;
}

int V24Transfer::SendLCRDataConnect()
{
    SetPhase(kPhaseDataConnect);
    return SendRecord(serial::DataConnectRecord(), "data connect") ? kContinue : kFailed;
}

int V24Transfer::SendDataRecord()
{
    const ByteVector &table = m_pDoc->m_pLcrTable;
    // Callers make sure that bytes are left, which also keeps the division below from meeting an
    // empty table. With 25 bytes a record, a table of 60 goes out as 25, 25 and 10, and the
    // progress shows 43, 85 and 102.
    const std::size_t n = std::min(table.size() - m_offset, serial::kDataRecordBytes);
    const ByteVector record = serial::DataRecord(m_offset, ByteView(table).subspan(m_offset, n));
    if (!SendRecord(record, "data"))
        return kFailed;
    m_offset += n;
    SetProgress(int(m_offset * 100 / table.size()) + 2);
    return kContinue;
}

int V24Transfer::SendDisconnect()
{
    SetPhase(kPhaseEnd);
    return SendRecord(serial::EndRecord(), "end") ? kContinue : kFailed;
}

void V24Transfer::Finish()
{
    ClosePort();
    m_line.Release();
    EndDialog(kResultOk);
}

void V24Transfer::Fail()
{
    Trace(2, "error: state 0x" + Hex8(m_state));
    StopTimer();
    m_view.Animate(kAnimationSerialSend, false);
    // Shown before the phase is overwritten, so the number tells where it failed: a send job
    // refused at the settings reads 00000031.
    ShowFailure(m_state);
    SetPhase(kPhaseFailed);
}

void V24Transfer::OnTimer()
{
    if (m_pausing) {
        m_pausing = false;
        if (SendLCRSwitch() != kContinue) {
            Fail();
            return;
        }
        StartTimer(kReplyTimeoutMs);
        return;
    }
    Trace(1, "OnTimer()");
    if (Phase() >= kPhaseAwaitGreeting)
        ClosePort();
    StopTimer();
    m_view.Animate(kAnimationSerialSend, false);
    SetProgress(0);
    // The time-out bit goes into the shown value and not into m_state; a send job still waiting
    // for the greeting reads 10000011.
    ShowFailure(m_state | kTimedOut);
}

void V24Transfer::Cancel()
{
    Trace(1, "OnCancel()");
    if (Ended())
        return;
    if (m_line.Bound()) {
        ClosePort();
        m_line.Release();
    }
    EndDialog(kResultCancel);
}

void V24Transfer::Retry()
{
    Trace(1, "OnRetry()");
    if (Ended() || !m_line.Bound())
        return;
    // A failed step leaves the port open: it is opened anew, as after a time-out.
    ClosePort();
    StopTimer();
    m_pausing = false;
    m_state = Job();
    // If the port does not open, the failure text and the retry button stay, since HideRetry comes
    // after this return.
    if (m_line.Open() != 0)
        return;
    m_portOpen = true;
    m_collected = 0;
    SetPhase(kPhaseAwaitGreeting);
    SetProgress(0);
    m_view.SetStatus(kTextWaitingForPabx);
    m_view.HideRetry();
    StartTimer(kConnectTimeoutMs);
}

ByteView V24Transfer::ReadMore()
{
    // One byte is held back for the closing zero, so at most 1023 are collected. A full buffer
    // skips the read, and a negative result counts as no bytes. The returned view points into
    // m_receiveBuffer and holds until that is overwritten.
    const std::size_t room = m_receiveBuffer.size() - 1 - m_collected;
    const int got = room ? m_line.Read(std::span(m_receiveBuffer.data() + m_collected, room)) : 0;
    const std::size_t n = got > 0 ? std::min<std::size_t>(std::size_t(got), room) : 0;
    const ByteView fresh(m_receiveBuffer.data() + m_collected, n);
    m_collected += n;
    m_receiveBuffer[m_collected] = 0;
    if (n)
        TraceReceived(fresh);
    return fresh;
}

bool V24Transfer::SendRecord(const ByteVector &record, const char *what)
{
    // Drops the previous answer, so the reply to this record is collected from the start of the
    // buffer.
    m_collected = 0;
    TraceSent(what, record, 70);
    const int written = m_line.Write(record);
    if (written != int(record.size())) {
        TraceError(std::string("error writing the ") + what + " record");
        return false;
    }
    return true;
}

void V24Transfer::ClosePort()
{
    if (m_portOpen) {
        m_line.Close();
        m_portOpen = false;
    }
}

} // namespace lcr
