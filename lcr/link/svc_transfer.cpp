/*
 * Drives one read, send or download-request job against the PABX as a state machine fed by the
 * library's notifications and a timer. Start opens the service and asks for a connection; once it
 * stands, the Send methods set a phase and put out one frame. RunStep hands the answer to the
 * Receive method of that phase, which usually sends the next frame. Steps report kContinue,
 * kPartDone or kFailed, and HandleStepResult turns that into a timer, the next chain of steps or
 * the failure display. m_state carries job and phase together, so the phase has to be set before a
 * frame goes out.
 */
#include "lcr/link/svc_transfer.h"

#include "lcr/core/tarifload_doc.h"
#include "lcr/core/tlangde_texts.h"

#include <algorithm>
#include <cstdio>

namespace lcr {

namespace {

// Only the low 8 bits are shown, in two digits: 5 gives 0x05 and 0x1E0 gives 0xE0.
std::string Hex2(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%2.2X", value & 0xFF);
    return text;
}

// A table read is given room for this much beyond twice the estimate.
constexpr std::size_t kTableSlack = 55240;

} // namespace

SvcTransfer::SvcTransfer(TransferView &view, svc::CSvcInterface *service, platform::Handle window, bool router,
                         const platform::Clock &clock, const platform::StringTable &texts)
    : TransferEngine(view, clock, texts), m_service(service), m_window(window), m_router(router)
{
}

// ---- Dialog handlers ----

void SvcTransfer::Start()
{
    Trace(1, "OnInitDialog()");
    if (Job() & kJobDownloadRequest) {
        m_view.SetTitle(kTextTitleRead);
        // Such a job first reads only the table, so the bar covers its 100 percent; TableComplete
        // sets a new range if the job turns to sending.
        SetProgressRange(100);
    } else if (Job() & kJobSend) {
        m_view.SetTitle(kTextTitleSend);
        // 43 steps stand for the settings and providers, 100 more for the table's percentage;
        // without a table to send the latter fall away.
        SetProgressRange(m_pDoc && !m_pDoc->m_pLcrTable.empty() ? 143 : 43);
        m_bPabxDownload = m_pDoc && m_pDoc->m_bPabxDownload;
    } else {
        m_view.SetTitle(kTextTitleRead);
        SetProgressRange(143);
    }
    SetProgress(0);
    // Without the library's object there is nothing to call: the dialog waits for Cancel.
    if (!m_service || m_service->Open(m_window, &m_messageId, 0) != 0) {
        TraceError(m_service ? "error opening the LCR service" : "error: no service interface");
        m_view.SetStatus(kTextCannotOpenMedium);
        return;
    }
    // OnSvcNotify ignores whatever arrives while this flag is false, so it is set before Connect.
    m_open = true;
    SetPhase(kPhaseConnecting);
    m_hasConnection = m_service->Connect(&m_connection, 0, nullptr, nullptr, 0, 0, 0, 1) == 0;
    if (!m_hasConnection) {
        TraceError("error to connecting");
        // The service is closed here because the dialog ends; with m_open cleared, Cancel does not
        // close it a second time.
        m_service->Close();
        m_open = false;
        EndDialog(kResultCancel);
        return;
    }
    m_view.Animate((Job() & kJobSend) ? kAnimationSend : kAnimationRead, true);
    StartTimer(kConnectTimeoutMs);
}

// The low word of wParam is the notification code, the high word the length of received data: a
// high word of 0x002A announces 42 bytes.
void SvcTransfer::OnSvcNotify(platform::WParam wParam, platform::LParam lParam)
{
    const std::uint16_t code = std::uint16_t(wParam & 0xFFFF);
    Trace(1, "OnZynSvcLCRNotify(code " + std::to_string(code) + ")");
    if (Ended() || !m_open)
        return;
    switch (code) {
    case svc::SVC_CONNECT_IND:
        m_service->ConnectResp(std::uint32_t(lParam), 0, 0, nullptr, nullptr, 0);
        break;
    case svc::SVC_CONNECTED: {
        StopTimer();
        // Leaves only the job in the state; the Send method called below then sets its own phase.
        m_state = Job();
        int result;
        if (Job() & kJobDownloadRequest) {
            SetPhase(kPhaseProviders); // the table step starts anew
            result = SendLCRTable(true);
        } else {
            // The router's chain runs through base, access and common settings to the providers;
            // the other variant enters it at the common settings.
            result = m_router ? SendBaseSettings() : SendSettings();
        }
        if (result != kContinue) {
            FailureDisplay();
            return;
        }
        StartTimer(kReplyTimeoutMs);
        break;
    }
    // Nothing moves on here: the next step waits for the PABX's answer, not for the end of
    // sending.
    case svc::SVC_DATASENT:
        Trace(6, "data sent");
        break;
    case svc::SVC_DATARECEIVED:
        // The running timer was the limit for this answer; HandleStepResult starts the next one if
        // the step has not done so itself.
        StopTimer();
        HandleStepResult(RunStep(std::size_t(wParam >> 16) & 0xFFFF));
        break;
    case svc::SVC_DISCONNECT:
        // Cleared first, so that no later Disconnect is sent for a connection that is already
        // gone.
        m_hasConnection = false;
        StopTimer();
        // Around the download request a hang-up is no failure. The timer runs on instead: in the
        // call-back phase its expiry makes OnTimer connect again, in the request phase it shows a
        // time-out.
        if (Phase() == kPhaseDownloadRequest || Phase() == kPhaseAwaitCallBack) {
            StartTimer(kReplyTimeoutMs);
            break;
        }
        m_view.Animate(0, false);
        ShowFailure(m_state | kDisconnected);
        break;
    default:
        Trace(2, "unknown message");
        break;
    }
}

void SvcTransfer::HandleStepResult(int result)
{
    // A step may have ended the dialog and still return kContinue, as ReceiveLCRTableDownloadConf
    // does in a plain send job; no timer may start after that.
    if (Ended())
        return;
    if (result == kContinue) {
        // A timer started by the step itself is kept; otherwise the 40000 ms wait for the
        // call-back would shrink to the 5000 ms for a reply.
        if (!TimerRunning())
            StartTimer(kReplyTimeoutMs);
        return;
    }
    if (result != kPartDone) {
        FailureDisplay();
        return;
    }
    // kPartDone only says that a chain is through; the phase tells which one.
    switch (Phase()) {
    case kPhaseProviders:
        AfterProviders();
        break;
    // The request phase ends here when the PABX has no table, the parts phase when the end part is
    // confirmed, the done phase after the last acknowledgement of a read.
    case kPhaseTableRequest:
    case kPhaseTableParts:
    case kPhaseTableDone:
        TableComplete();
        break;
    default:
        FailureDisplay();
        break;
    }
}

int SvcTransfer::RunStep(std::size_t length)
{
    // The announced length may exceed the buffer. The view on the data is cut to the buffer's
    // size, so tracing stays inside it, and the step then fails below.
    const std::size_t take = std::min(length, m_receiveBuffer.size());
    m_service->ReceiveData(m_connection, m_receiveBuffer.data(), std::uint32_t(m_receiveBuffer.size()), 0);
    const ByteView received(m_receiveBuffer.data(), take);
    TraceReceived(received);
    if (length > m_receiveBuffer.size()) {
        TraceError("received length " + std::to_string(length) + " beyond the buffer");
        return kFailed;
    }
    // Frames come without an envelope here, since the library does transport and login. Without a
    // valid frame each phase below fails.
    const auto frame = Unwrap(Envelope::Bare, 0, received);
    switch (Phase()) {
    case kPhaseSettings:
        return frame ? ReceiveSettings(*frame) : kFailed;
    case kPhaseProviders:
        return frame ? ReceiveProvider(*frame) : kFailed;
    case kPhaseTableRequest:
    case kPhaseTableParts:
        return frame ? ReceiveLCRTable(*frame) : kFailed;
    case kPhaseDownloadRequest:
        return frame ? ReceiveLCRTableDownloadConf(*frame) : kFailed;
    case kPhaseBaseSettings:
        return frame ? ReceiveBaseSettings(*frame) : kFailed;
    case kPhaseRmaSettings:
        return frame ? ReceiveRmaSettings(*frame) : kFailed;
    // Phases that expect no data, such as connecting or waiting for the call-back, end in a
    // failure.
    default:
        TraceError("data in phase 0x" + Hex8(Phase()));
        return kFailed;
    }
}

// A download-request job gets here only after its table read yielded nothing usable, so it asks
// the PABX to fetch one; other jobs go on with their own table step.
void SvcTransfer::AfterProviders()
{
    if (Job() & kJobDownloadRequest) {
        HandleStepResult(SendLCRTableDownloadRequest());
        return;
    }
    const int result = SendLCRTable(true);
    // In a send job without a table, SendLCRTable is done at once and no answer will follow to
    // carry the job on.
    if (result == kPartDone)
        TableComplete();
    else
        HandleStepResult(result);
}

// Runs after a table read or write. In a download-request job it decides between the end and the
// detour over sending; it is reached again when the table is read after the call-back.
void SvcTransfer::TableComplete()
{
    if (Job() & kJobDownloadRequest) {
        CTarifloadDoc &doc = *m_pDoc;
        if (!doc.m_pLcrTable.empty() && CTarifloadDoc::CheckLCRTable(doc.m_pLcrTable) == 0) {
            Finish();
            return;
        }
        // A table that came in but failed the check is reported and dumped, then dropped from the
        // document; an empty one needs neither.
        if (!doc.m_pLcrTable.empty()) {
            m_view.Tell(kTextTableRefused);
            doc.DumpRefusedImage(doc.m_pLcrTable);
            doc.m_pLcrTable.clear();
            doc.m_nLcrTableLength = 0;
        }
        // The PABX has no usable table: it gets the settings and providers and fetches one.
        SetJob((Job() & ~kJobRead) | kJobSend);
        m_view.SetTitle(kTextTitleSend);
        SetPhase(kPhaseConnecting);
        SetProgressRange(43);
        SetProgress(0);
        // The connection still stands, so the settings go out without a new Connect. The chain
        // starts at the common settings, for the router too, which fits the range of 43.
        HandleStepResult(SendSettings());
        return;
    }
    // The PABX is to fetch the table itself: the request goes out last, after the settings, the
    // providers and a table, if there was one.
    if ((Job() & kJobSend) && m_bPabxDownload) {
        HandleStepResult(SendLCRTableDownloadRequest());
        return;
    }
    Finish();
}

void SvcTransfer::Finish()
{
    Disconnect(0);
    EndDialog(kResultOk);
}

// The service stays open, so Retry can connect again. The state is shown with its phase, which
// names the step that failed.
void SvcTransfer::FailureDisplay()
{
    Trace(2, "error: state 0x" + Hex8(m_state));
    StopTimer();
    Disconnect(0);
    SetProgress(0);
    m_view.Animate(0, false);
    ShowFailure(m_state);
}

void SvcTransfer::OnTimer()
{
    Trace(1, "OnTimer()");
    Disconnect(0);
    StopTimer();
    // In the call-back phase the expiry is the planned way on, not an error: the job turns to
    // reading and Retry connects with the reported numbers.
    if (Phase() == kPhaseAwaitCallBack) {
        SetJob((Job() & ~kJobSend) | kJobRead);
        Retry();
        return;
    }
    m_view.Animate(0, false);
    SetProgress(0);
    // The time-out bit goes only into the shown value; m_state keeps job and phase.
    ShowFailure(m_state | kTimedOut);
}

void SvcTransfer::Cancel()
{
    Trace(1, "OnCancel()");
    if (Ended())
        return;
    if (m_open) {
        Disconnect(0);
        m_service->Close();
        m_open = false;
    }
    EndDialog(kResultCancel);
}

// Serves both the user's retry after a failure and the call-back connection that OnTimer starts.
void SvcTransfer::Retry()
{
    Trace(1, "OnRetry()");
    if (Ended() || !m_open)
        return;
    // Has to be taken before m_state is overwritten below, which loses the call-back phase.
    const bool callBack = Phase() == kPhaseAwaitCallBack;
    StopTimer();
    m_state = Job() | kPhaseConnecting;
    // The earlier attempt may have failed while sending; the job starts again with reading the
    // table, so the range is 100 again.
    if (Job() & kJobDownloadRequest) {
        SetJob((Job() & ~kJobSend) | kJobRead);
        SetProgressRange(100);
    }
    SetProgress(0);
    // For the call-back the two numbers saved by ReceiveLCRTableDownloadConf are passed and the
    // last argument is 0; an ordinary connection has no numbers and 1.
    m_hasConnection = m_service->Connect(&m_connection, 0, callBack ? m_numberA.data() : nullptr,
                                         callBack ? m_numberB.data() : nullptr, 0, 0, 0, callBack ? 0 : 1) == 0;
    if (!m_hasConnection) {
        TraceError("error to connecting");
        m_service->Close();
        m_open = false;
        EndDialog(kResultCancel);
        return;
    }
    // A read job drops the providers and the table held so far, so nothing of a broken-off attempt
    // mixes with what comes in.
    if (Job() & kJobRead) {
        if (m_pDoc) {
            m_pDoc->m_pProviderList.clear();
            m_pDoc->m_nProviders = 0;
            m_pDoc->m_nSelectedProviders = 0;
            m_pDoc->m_pLcrTable.clear();
            m_pDoc->m_nLcrTableLength = 0;
        }
        m_view.SetTitle(kTextTitleRead);
    } else {
        m_view.SetTitle(kTextTitleSend);
    }
    m_view.HideRetry();
    m_view.Animate((Job() & kJobSend) ? kAnimationSend : kAnimationRead, true);
    StartTimer(kConnectTimeoutMs);
}

// ---- The router's blocks ----

int SvcTransfer::SendBaseSettings()
{
    TraceStep("SendBaseSettings");
    SetPhase(kPhaseBaseSettings);
    const ByteVector frame =
        (Job() & kJobSend) ? WriteBlock(codes::kBaseBlock, BaseBody(*m_pDoc)) : ReadRequest(codes::kBaseBlock);
    return Send(frame, "base settings") ? kContinue : kFailed;
}

int SvcTransfer::ReceiveBaseSettings(const DataFrameView &frame)
{
    TraceStep("ReceiveBaseSettings");
    if (Job() & kJobSend) {
        const auto status = WriteStatus(frame);
        // The status is optional, and an empty one also differs from 0: an answer that is no valid
        // write status fails just like a refusal.
        if (status != std::uint8_t(0)) {
            TraceError("error send base settings: " + Hex2(status.value_or(StatusForTrace(frame))));
            return kFailed;
        }
    } else {
        const auto body = ReadAnswerBody(frame, codes::kBaseBlock);
        if (!body || !ApplyBase(*body, *m_pDoc)) {
            TraceError("error receiving base settings");
            return kFailed;
        }
        // Marks the block as read only after its body was taken over into the document.
        m_pDoc->m_nRouterBlocksRead |= CTarifloadDoc::kReadBaseMode;
    }
    AdvanceProgress(1);
    return SendRmaSettings();
}

int SvcTransfer::SendRmaSettings()
{
    TraceStep("SendRmaSettings");
    SetPhase(kPhaseRmaSettings);
    const ByteVector frame =
        (Job() & kJobSend) ? WriteBlock(codes::kRmaBlock, RmaBody(*m_pDoc)) : ReadRequest(codes::kRmaBlock);
    // The last argument only raises the number of bytes traced, from 20 to 80.
    return Send(frame, "RMA settings", 80) ? kContinue : kFailed;
}

int SvcTransfer::ReceiveRmaSettings(const DataFrameView &frame)
{
    TraceStep("ReceiveRmaSettings");
    if (Job() & kJobSend) {
        const auto status = WriteStatus(frame);
        if (status != std::uint8_t(0)) {
            TraceError("error send RMA settings: " + Hex2(status.value_or(StatusForTrace(frame))));
            return kFailed;
        }
    } else {
        const auto body = ReadAnswerBody(frame, codes::kRmaBlock);
        // ApplyRma runs only on a body that was found; either failing ends the step.
        if (!body || !ApplyRma(*body, *m_pDoc)) {
            TraceError("error receiving RMA settings");
            return kFailed;
        }
        m_pDoc->m_nRouterBlocksRead |= CTarifloadDoc::kReadRmaSettings;
    }
    AdvanceProgress(1);
    return SendSettings();
}

// ---- The common blocks ----

int SvcTransfer::SendSettings()
{
    TraceStep("SendSettings");
    SetPhase(kPhaseSettings);
    const ByteVector frame = (Job() & kJobSend) ? WriteBlock(codes::kSettingsBlock, SettingsBody(*m_pDoc, m_router))
                                                : ReadRequest(codes::kSettingsBlock);
    return Send(frame, "settings") ? kContinue : kFailed;
}

int SvcTransfer::ReceiveSettings(const DataFrameView &frame)
{
    TraceStep("ReceiveSettings");
    if (Job() & kJobSend) {
        const auto status = WriteStatus(frame);
        if (status != std::uint8_t(0)) {
            TraceError("error send settings: " + Hex2(status.value_or(StatusForTrace(frame))));
            return kFailed;
        }
    } else {
        const auto body = ReadAnswerBody(frame, codes::kSettingsBlock);
        if (!body || !ApplySettings(*body, *m_pDoc, m_router)) {
            TraceError("error receiving settings");
            return kFailed;
        }
        // The router's options count as read only if the answer was long enough to hold them; a
        // shorter one that ApplySettings accepts leaves the mark unset.
        if (m_router && body->size() >= kRouterSettingsBodyLength)
            m_pDoc->m_nRouterBlocksRead |= CTarifloadDoc::kReadRouterOptions;
    }
    // Without the router's two blocks the settings stand for three steps.
    AdvanceProgress(m_router ? 1 : 3);
    // The provider chain counts its slots from here; SendProvider and ReceiveProvider rely on it.
    m_slot = 0;
    return SendProvider();
}

int SvcTransfer::SendProvider()
{
    TraceStep("SendProvider");
    SetPhase(kPhaseProviders);
    const ByteVector frame =
        (Job() & kJobSend) ? ProviderWrite(*m_pDoc, m_slot) : ProviderReadRequest(std::uint8_t(m_slot));
    return Send(frame, "provider", 30) ? kContinue : kFailed;
}

int SvcTransfer::ReceiveProvider(const DataFrameView &frame)
{
    TraceStep("ReceiveProvider");
    if (Job() & kJobSend) {
        const auto status = WriteStatus(frame);
        if (status != std::uint8_t(0)) {
            TraceError("error send provider: " + Hex2(status.value_or(StatusForTrace(frame))));
            return kFailed;
        }
    } else {
        const auto body = ReadAnswerBody(frame, codes::kProviderBlock);
        if (!body || !ApplyProvider(*body, m_slot, *m_pDoc)) {
            TraceError("error receiving provider");
            return kFailed;
        }
    }
    AdvanceProgress(1);
    // One provider per round trip: the slot moves on only after its answer was good, and after the
    // last one kPartDone leads to AfterProviders.
    if (++m_slot < kProviderSlots)
        return SendProvider();
    return kPartDone;
}

// ---- The LCR table ----

int SvcTransfer::SendLCRTable(bool first)
{
    TraceStep("SendLCRTable");
    // The first call resets the offsets and picks the phase; later calls continue from the state
    // the previous part left.
    if (first) {
        m_tableOffset = 0;
        m_offsetAtUpdate = 0;
        m_tableEnded = false;
        SetPhase((Job() & kJobSend) ? kPhaseTableParts : kPhaseTableRequest);
    }
    if (Job() & kJobSend) {
        const ByteVector &table = m_pDoc->m_pLcrTable;
        if (table.empty()) {
            Trace(4, "no lcr table to send: all done");
            return kPartDone;
        }
        m_tableTotal = std::uint32_t(table.size());
        // A table of 2500 bytes goes out as 1000, 1000, 500 and then 0 bytes. The empty part marks
        // the end, and its confirmation completes the table.
        const std::size_t n = std::min(table.size() - m_tableOffset, kPartLength);
        if (n == 0)
            m_tableEnded = true;
        const ByteVector part = TablePart(ByteView(table).subspan(m_tableOffset, n));
        m_tableOffset += n;
        return Send(part, "LCR table part") ? kContinue : kFailed;
    }
    if (Phase() == kPhaseTableRequest) {
        // The size is not known before the parts arrive, so the document's estimate serves for the
        // progress and for the limit on the length.
        m_pDoc->GetEstimatedLCRTableSize(&m_tableTotal);
        m_tableIn.clear();
        return Send(TableReadRequest(), "LCR table read request") ? kContinue : kFailed;
    }
    if (!Send(TableAck(), "LCR table acknowledgement"))
        return kFailed;
    // The empty last part is acknowledged too; only then is the read done.
    return Phase() == kPhaseTableDone ? kPartDone : kContinue;
}

int SvcTransfer::ReceiveLCRTable(const DataFrameView &frame)
{
    TraceStep("ReceiveLCRTable");
    if (Job() & kJobSend) {
        const auto result = TableConfResult(frame);
        if (result != std::uint8_t(0)) {
            TraceError("error send LCR table: " + Hex2(result.value_or(StatusForTrace(frame))));
            return kFailed;
        }
        // The confirmation just received was for the empty end part, so nothing more is sent.
        if (m_tableEnded)
            return kPartDone;
        UpdateTableProgress();
        return SendLCRTable(false);
    }
    // Only the answer to the read request is its confirmation.
    if (Phase() == kPhaseTableRequest) {
        switch (ReadTableConf(frame)) {
        case TableReadConf::TableFollows:
            SetPhase(kPhaseTableParts);
            // Nothing is sent here: the PABX follows its confirmation with the first part unasked.
            return kContinue;
        case TableReadConf::NoTable:
            return kPartDone;
        case TableReadConf::Refused:
            break;
        }
        TraceError("error LCR read request");
        return kFailed;
    }
    const auto part = TablePartBytes(frame);
    if (!part) {
        TraceError("error receiving LCR table");
        return kFailed;
    }
    // An empty part ends the table. Only now does the document get it, so a read that breaks off
    // leaves no partial table there.
    if (part->empty()) {
        Trace(4, "empty LCR table part: length " + std::to_string(m_tableIn.size()));
        SetPhase(kPhaseTableDone);
        m_pDoc->m_pLcrTable = m_tableIn;
        m_pDoc->m_nLcrTableLength = int(m_tableIn.size());
    } else {
        // Bounds what the PABX can make this side store: an estimate of 10000 bytes allows 75240.
        // The check comes before the insertion.
        const std::size_t room = 2 * std::size_t(m_tableTotal) + kTableSlack;
        if (m_tableIn.size() + part->size() > room) {
            TraceError("error receiving LCR table");
            return kFailed;
        }
        m_tableIn.insert(m_tableIn.end(), part->begin(), part->end());
        m_tableOffset = m_tableIn.size();
    }
    UpdateTableProgress();
    return SendLCRTable(false);
}

void SvcTransfer::UpdateTableProgress()
{
    // With no total there is no percentage, and the division below would be by zero.
    if (m_tableTotal == 0)
        return;
    // Only the growth since the last update counts: with 2500 bytes in all, parts of 1000, 1000
    // and 500 add 40, 40 and 20.
    const std::size_t step = (m_tableOffset - m_offsetAtUpdate) * 100 / m_tableTotal;
    m_offsetAtUpdate = m_tableOffset;
    AdvanceProgress(int(step));
}

int SvcTransfer::SendLCRTableDownloadRequest()
{
    TraceStep("SendLCRTableDownloadRequest");
    SetPhase(kPhaseDownloadRequest);
    return Send(DownloadRequest(), "LCR table download request") ? kContinue : kFailed;
}

int SvcTransfer::ReceiveLCRTableDownloadConf(const DataFrameView &frame)
{
    TraceStep("ReceiveLCRTableDownloadConf");
    // The request is confirmed by the same kind of frame as a table part.
    const auto result = TableConfResult(frame);
    if (result != std::uint8_t(0)) {
        TraceError("error send LCR table download request: " + Hex2(result.value_or(StatusForTrace(frame))));
        return kFailed;
    }
    m_numberA.fill(0);
    m_numberB.fill(0);
    // The numbers must be asked for while the connection handle is still valid, before the hang-up
    // below. The last byte is then set to zero, so both texts end inside their arrays.
    m_service->GetConnectionNumbers(m_connection, m_numberA.data(), m_numberB.data(), 0, 0);
    m_numberA.back() = m_numberB.back() = 0;
    Disconnect(1);
    // In a plain send job the request was the last step; the PABX fetches the table on its own.
    if (!(Job() & kJobDownloadRequest)) {
        EndDialog(kResultOk);
        return kContinue;
    }
    // The PABX fetches the table from the data server meanwhile, then calls back.
    m_view.SetTitle(kTextTitleAwaitTable);
    SetJob((Job() & ~kJobSend) | kJobRead);
    SetPhase(kPhaseAwaitCallBack);
    SetProgress(0);
    StopTimer();
    StartTimer(kCallBackWaitMs);
    return kContinue;
}

// ---- Frames ----

bool SvcTransfer::Send(ByteView frame, const char *what, std::size_t dumpLimit)
{
    // A frame that does not fit, or one without a connection, is refused before anything is traced
    // or sent.
    if (frame.size() > m_sendBuffer.size() || !m_hasConnection)
        return false;
    std::copy(frame.begin(), frame.end(), m_sendBuffer.begin());
    TraceSent(what, frame, dumpLimit);
    return m_service->SendData(m_connection, m_sendBuffer.data(), std::uint32_t(frame.size()), 0) == 0;
}

void SvcTransfer::Disconnect(std::uint32_t reason)
{
    // May be called repeatedly: once the flag is cleared, further calls send nothing, as when
    // OnTimer hangs up in the call-back phase.
    if (m_open && m_hasConnection)
        m_service->Disconnect(m_connection, reason);
    m_hasConnection = false;
}

void SvcTransfer::TraceStep(const char *name) const
{
    Trace(4, std::string(name) + "(State: 0x" + Hex8(m_state) + ")");
}

} // namespace lcr
