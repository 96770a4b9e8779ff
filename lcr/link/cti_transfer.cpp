/*
 * Carries the LCR settings, providers and table over the telephony link, one request and answer at
 * a time. Start opens the connection, and from then on link events and the timer drive the
 * transfer: RunStep picks the receiving method by the phase in m_state, that method checks the
 * answer and sends the next request, and HandleStepResult waits, moves to the next stage or fails.
 * The job bits in the same m_state choose between reading and writing. After the login has been
 * answered, an end goes through LogoutWith before the connection is closed.
 */
#include "lcr/link/cti_transfer.h"

#include "lcr/core/tarifload_doc.h"
#include "lcr/core/tlangde_texts.h"

#include <algorithm>
#include <cstdio>

namespace lcr {

namespace {

// Only the low byte is shown, with two digits: 5 becomes 0x05.
std::string Hex2(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%2.2X", value & 0xFF);
    return text;
}

// The first part of a table read is given room for this much beyond twice the estimate.
constexpr std::size_t kTableSlack = 55240;

} // namespace

CtiTransfer::CtiTransfer(TransferView &view, CtiLink &link, const platform::Clock &clock,
                         const platform::StringTable &texts, std::string userName)
    : TransferEngine(view, clock, texts), m_link(link), m_userName(std::move(userName))
{
}

// ---- Dialog handlers ----

void CtiTransfer::Start()
{
    Trace(1, "OnInitDialog()");
    // Tested before the send bit, because a download request starts as a read: it first looks
    // whether the PABX already holds a usable table. Its range is 100, as only the table counts
    // here.
    if (Job() & kJobDownloadRequest) {
        m_view.SetTitle(kTextTitleRead);
        SetJob(Job() | kJobRead);
        SetProgressRange(100);
    } else if (Job() & kJobSend) {
        m_view.SetTitle(kTextTitleSend);
        // One step is for the settings and the rest of the 41 for the provider slots; a table adds
        // 100 for its percentage, which makes 141.
        SetProgressRange(m_pDoc && !m_pDoc->m_pLcrTable.empty() ? 141 : 41);
        m_bPabxDownload = m_pDoc && m_pDoc->m_bPabxDownload;
    } else {
        m_view.SetTitle(kTextTitleRead);
        SetProgressRange(141);
    }
    SetProgress(0);
    m_view.SetWaitCursor(true);
    const bool bound = m_link.Bind();
    m_view.SetWaitCursor(false);
    if (!bound)
        return; // waits for Cancel
    SetPhase(kPhaseOpened);
    if (m_link.OpenConnection() != 1) {
        m_link.Release();
        m_view.Tell(kTextCannotOpenMedium);
        EndDialog(kResultCancel);
        return;
    }
    m_connectionOpen = true;
    m_messageId = m_link.EnableNotification();
    Trace(4, "Cti opened(id 0x42), notify 0x" + Hex8(m_messageId));
    m_view.Animate((Job() & kJobSend) ? kAnimationSend : kAnimationRead, true);
    StartTimer(kConnectTimeoutMs);
}

void CtiTransfer::OnLinkEvent(std::uint32_t event)
{
    Trace(1, "OnCtiLcrNotify(event 0x" + Hex8(event) + ")");
    if (Ended())
        return;
    switch (event) {
    case kCtiConnected:
        StopTimer();
        if (SendBccConnect() != kContinue) {
            Fail();
            return;
        }
        StartTimer(kReplyTimeoutMs);
        break;
    case kCtiDisconnected:
        StopTimer();
        SetProgress(0);
        m_view.Animate(0, false);
        // After a time-out the kept state is shown, not the current one, since a logout may have
        // moved the phase on meanwhile.
        ShowFailure((m_shownState & kTimedOut) ? m_shownState : m_state);
        break;
    case kCtiData:
        StopTimer();
        // The timer is stopped before the step, not after it, because a step may start a timer of
        // its own that must go on running.
        HandleStepResult(RunStep());
        break;
    default:
        Trace(2, "unknown message");
        break;
    }
}

void CtiTransfer::HandleStepResult(int result)
{
    if (Ended())
        return;
    if (result == kContinue) {
        // A step such as ReceiveLCRTableDownloadConf has already started its own timer, which must
        // not be replaced by the reply time.
        if (!TimerRunning())
            StartTimer(kReplyTimeoutMs);
        return;
    }
    if (result != kPartDone) {
        Fail();
        return;
    }
    // The phase tells which part is done. The table request phase is among the table's, because an
    // answer of no table ends the part there.
    switch (Phase()) {
    case kPhaseProviders:
        AfterProviders();
        break;
    case kPhaseTableRequest:
    case kPhaseTableParts:
    case kPhaseTableDone:
        TableComplete();
        break;
    default:
        Fail();
        break;
    }
}

void CtiTransfer::OnTimer()
{
    Trace(1, "OnTimer()");
    StopTimer();
    // Kept before LogoutWith changes the phase, so that the failure shown names the step that
    // timed out.
    m_shownState = m_state | kTimedOut;
    bool loggingOut = false;
    if (m_link.Bound()) {
        // Phases are compared by order: a value above kPhaseLoginSent means logged in, and a new
        // phase has to keep to this. A logout that itself timed out is not tried again; the
        // connection is closed instead.
        if (Phase() > kPhaseLoginSent && Phase() != kPhaseLogout)
            loggingOut = LogoutWith(kResultFailed);
        if (!loggingOut && Phase() >= kPhaseOpened && m_connectionOpen) {
            m_link.CloseConnection();
            m_connectionOpen = false;
        }
    }
    m_view.Animate(0, false);
    SetProgress(0);
    ShowFailure(m_shownState);
}

void CtiTransfer::Cancel()
{
    Trace(1, "OnCancel()");
    if (Ended())
        return;
    if (m_link.Bound()) {
        if (Phase() > kPhaseLoginSent && m_connectionOpen && LogoutWith(kResultCancel))
            return; // ends with the logout's answer or its time-out
        if (Phase() >= kPhaseOpened && m_connectionOpen) {
            m_link.CloseConnection();
            m_connectionOpen = false;
        }
        m_link.Release();
    }
    EndDialog(kResultCancel);
}

void CtiTransfer::Retry()
{
    Trace(1, "OnRetry()");
    if (Ended() || !m_link.Bound())
        return;
    m_view.SetWaitCursor(true);
    // Building the state from the job bits alone drops the time-out flag, and with m_shownState
    // set to match, a later failure shows its own state.
    m_state = Job() | kPhasePiSent;
    m_shownState = m_state;
    m_retryTick = m_clock.monotonicMs();
    StopTimer();
    if (m_connectionOpen) {
        m_link.CloseConnection();
        m_connectionOpen = false;
    }
    if (m_link.OpenConnection() != 1) {
        m_view.SetWaitCursor(false);
        m_link.Release();
        EndDialog(kResultCancel);
        return;
    }
    m_connectionOpen = true;
    if (Job() & kJobDownloadRequest) {
        SetProgressRange(100);
        // TableComplete may have turned the request into a send; the new attempt begins with the
        // read again.
        SetJob((Job() & ~kJobSend) | kJobRead);
    }
    SetProgress(0);
    m_messageId = m_link.EnableNotification();
    if (Job() & kJobRead) {
        // Takes away what a broken read has left, so the new one fills an empty document.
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
    m_view.SetWaitCursor(false);
    StartTimer(kConnectTimeoutMs);
}

// ---- Steps by phase ----

int CtiTransfer::RunStep()
{
    switch (Phase()) {
    case kPhasePiSent:
        return ReceiveBccConnect();
    case kPhaseLoginSent:
        return ReceiveBccLogin();
    case kPhaseSettings:
        return ReceiveSettings();
    case kPhaseProviders:
        return ReceiveProvider();
    case kPhaseTableRequest:
    case kPhaseTableParts:
        return ReceiveLCRTable();
    case kPhaseDownloadRequest:
        return ReceiveLCRTableDownloadConf();
    case kPhaseLogout:
        ReceiveBccLogout();
        FinishAfterLogout();
        return kContinue;
    default:
        // Data before the connection or after the table: the frame is taken and the step fails.
        Receive();
        TraceError("data in phase 0x" + Hex8(Phase()));
        return kFailed;
    }
}

void CtiTransfer::AfterProviders()
{
    if (Job() & kJobDownloadRequest) {
        HandleStepResult(SendLCRTableDownloadRequest());
        return;
    }
    // With no table to send this returns kPartDone at once and no answer will come, so the stage
    // is completed here.
    const int result = SendLCRTable(true);
    if (result == kPartDone)
        TableComplete();
    else
        HandleStepResult(result);
}

// Decides what follows the table. A download request whose table passes CheckLCRTable, with 0, is
// finished; otherwise the job turns into a send of settings and providers, after which
// AfterProviders asks the PABX to fetch, and the table that arrives is judged here again.
void CtiTransfer::TableComplete()
{
    if (Job() & kJobDownloadRequest) {
        CTarifloadDoc &doc = *m_pDoc;
        if (!doc.m_pLcrTable.empty() && CTarifloadDoc::CheckLCRTable(doc.m_pLcrTable) == 0) {
            if (!LogoutWith(kResultOk))
                FinishAfterLogout();
            return;
        }
        if (!doc.m_pLcrTable.empty()) {
            m_view.Tell(kTextTableRefused);
            doc.DumpRefusedImage(doc.m_pLcrTable);
            doc.m_pLcrTable.clear();
            doc.m_nLcrTableLength = 0;
        }
        SetJob((Job() & ~kJobRead) | kJobSend);
        m_view.SetTitle(kTextTitleSend);
        SetPhase(kPhaseOpened);
        SetProgressRange(41);
        SetProgress(0);
        HandleStepResult(SendSettings());
        return;
    }
    // ReceiveLCRTableDownloadConf clears the send bit, so this is not taken a second time when the
    // fetched table is complete.
    if ((Job() & kJobSend) && m_bPabxDownload) {
        HandleStepResult(SendLCRTableDownloadRequest());
        return;
    }
    // False means that no logout went out and no answer will come, so the end is made at once.
    if (!LogoutWith(kResultOk))
        FinishAfterLogout();
}

// ---- Transport and session ----

int CtiTransfer::SendBccConnect()
{
    TraceStep("SendBccConnect");
    const ByteVector pi = PiTpdu();
    if (!SendRaw(pi, "PI_TPDU"))
        return kFailed;
    // Set only after the frame has gone; while the phase is not above kPhaseLoginSent, Fail closes
    // without a logout.
    SetPhase(kPhasePiSent);
    return kContinue;
}

int CtiTransfer::ReceiveBccConnect()
{
    TraceStep("ReceiveBccConnect");
    if (!IsPiAnswer(Receive())) {
        TraceError("error bcc PI_TPDU");
        return kFailed;
    }
    return SendBccLogin();
}

int CtiTransfer::SendBccLogin()
{
    TraceStep("SendBccLogin");
    if (!SendRaw(BccLogin(m_userName), "BCC Login"))
        return kFailed;
    SetPhase(kPhaseLoginSent);
    return kContinue;
}

int CtiTransfer::ReceiveBccLogin()
{
    TraceStep("ReceiveBccLogin");
    const auto reference = LoginAnswerReference(Receive());
    if (!reference) {
        TraceError("error bcc login status");
        return kFailed;
    }
    // Needed before any data frame goes out: SendDataFrame puts it into each envelope, and the
    // logout carries it too.
    m_reference = *reference;
    if (Job() & kJobDownloadRequest) {
        SetPhase(kPhaseProviders);
        return SendLCRTable(true);
    }
    return SendSettings();
}

bool CtiTransfer::SendBccLogout()
{
    TraceStep("SendBccLogout");
    if (!SendRaw(BccLogout(m_reference, m_userName), "BCC Logout")) {
        TraceError("error sending BCC Logout");
        return false;
    }
    SetPhase(kPhaseLogout);
    return true;
}

void CtiTransfer::ReceiveBccLogout()
{
    TraceStep("ReceiveBccLogout");
    // A bad answer is only traced, since the connection is closed next in either case.
    if (!IsLogoutAnswer(Receive()))
        TraceError("error bcc logout status");
}

// Stores the result even when no logout can be sent, because FinishAfterLogout reads it in both
// cases. True means that the end is left to the answer or the timer.
bool CtiTransfer::LogoutWith(int result)
{
    m_logoutResult = result;
    if (!m_connectionOpen || !SendBccLogout())
        return false;
    StopTimer();
    StartTimer(kReplyTimeoutMs);
    return true;
}

void CtiTransfer::FinishAfterLogout()
{
    StopTimer();
    if (m_connectionOpen) {
        m_link.CloseConnection();
        m_connectionOpen = false;
    }
    // After a failure the link stays bound, because Retry returns at once on an unbound link.
    if (m_logoutResult == kResultFailed) {
        FailureDisplay(true);
        return;
    }
    m_link.Release();
    EndDialog(m_logoutResult);
}

void CtiTransfer::Fail()
{
    Trace(2, "error: state 0x" + Hex8(m_state));
    if (Phase() > kPhaseLoginSent && Phase() != kPhaseLogout && LogoutWith(kResultFailed))
        return; // the logout's answer or its time-out finishes
    FailureDisplay(false);
}

void CtiTransfer::FailureDisplay(bool)
{
    StopTimer();
    if (Phase() >= kPhaseOpened && m_connectionOpen) {
        m_link.CloseConnection();
        m_connectionOpen = false;
    }
    m_view.Animate(0, false);
    ShowFailure((m_shownState & kTimedOut) ? m_shownState : m_state);
}

// ---- Record blocks ----

int CtiTransfer::SendSettings()
{
    TraceStep("SendSettings");
    // Set before sending: if the send fails, Fail then sees a logged-in phase and logs out.
    SetPhase(kPhaseSettings);
    const ByteVector frame = (Job() & kJobSend)
                                 ? WriteBlock(codes::kSettingsBlock, SettingsBody(*m_pDoc, false))
                                 : ReadRequest(codes::kSettingsBlock);
    return SendDataFrame(frame, "settings") ? kContinue : kFailed;
}

int CtiTransfer::ReceiveSettings()
{
    TraceStep("ReceiveSettings");
    const auto frame = ReceiveDataFrame();
    if (!frame)
        return kFailed;
    if (Job() & kJobSend) {
        const auto status = WriteStatus(*frame);
        // An answer without a readable status is an empty optional, which also differs from 0, so
        // it fails as well.
        if (status != std::uint8_t(0)) {
            TraceError("error send settings: " + Hex2(status.value_or(StatusForTrace(frame))));
            return kFailed;
        }
    } else {
        const auto body = ReadAnswerBody(*frame, codes::kSettingsBlock);
        if (!body || !ApplySettings(*body, *m_pDoc, false)) {
            TraceError("error receiving settings");
            return kFailed;
        }
    }
    AdvanceProgress(1);
    m_slot = 0;
    return SendProvider();
}

int CtiTransfer::SendProvider()
{
    TraceStep("SendProvider");
    SetPhase(kPhaseProviders);
    const ByteVector frame = (Job() & kJobSend) ? ProviderWrite(*m_pDoc, m_slot)
                                                : ProviderReadRequest(std::uint8_t(m_slot));
    return SendDataFrame(frame, "provider", 30) ? kContinue : kFailed;
}

int CtiTransfer::ReceiveProvider()
{
    TraceStep("ReceiveProvider");
    const auto frame = ReceiveDataFrame();
    if (!frame)
        return kFailed;
    if (Job() & kJobSend) {
        const auto status = WriteStatus(*frame);
        if (status != std::uint8_t(0)) {
            TraceError("error send provider: " + Hex2(status.value_or(StatusForTrace(frame))));
            return kFailed;
        }
    } else {
        const auto body = ReadAnswerBody(*frame, codes::kProviderBlock);
        if (!body || !ApplyProvider(*body, m_slot, *m_pDoc)) {
            TraceError("error receiving provider");
            return kFailed;
        }
    }
    AdvanceProgress(1);
    // Runs through slots 0 to kProviderSlots - 1; each answer starts the next request, and the
    // last one lets HandleStepResult call AfterProviders.
    if (++m_slot < kProviderSlots)
        return SendProvider();
    return kPartDone;
}

// ---- The LCR table ----

int CtiTransfer::SendLCRTable(bool first)
{
    TraceStep("SendLCRTable");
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
        // An empty part marks the end. With a part length of L, a table of L + 10 bytes goes out
        // as L, 10 and 0 bytes, and one of exactly L bytes as L and 0.
        const std::size_t n = std::min(table.size() - m_tableOffset, kLinkTablePartLength);
        const ByteVector part = TablePart(ByteView(table).subspan(m_tableOffset, n));
        if (n == 0)
            m_tableEnded = true;
        m_tableOffset += n;
        return SendDataFrame(part, "LCR table part") ? kContinue : kFailed;
    }
    if (Phase() == kPhaseTableRequest) {
        m_pDoc->GetEstimatedLCRTableSize(&m_tableTotal);
        m_tableIn.clear();
        return SendDataFrame(TableReadRequest(), "LCR table read request") ? kContinue : kFailed;
    }
    // Each part received is acknowledged, the empty last one too, before the table counts as done.
    if (!SendDataFrame(TableAck(), "LCR table acknowledgement"))
        return kFailed;
    return Phase() == kPhaseTableDone ? kPartDone : kContinue;
}

int CtiTransfer::ReceiveLCRTable()
{
    TraceStep("ReceiveLCRTable");
    const auto frame = ReceiveDataFrame();
    if (!frame)
        return kFailed;
    if (Job() & kJobSend) {
        const auto result = TableConfResult(*frame);
        Trace(4, "LCR_INFO_CONF: result " + Hex2(result.value_or(StatusForTrace(frame))));
        if (result != std::uint8_t(0)) {
            TraceError("error send LCR table: " + Hex2(result.value_or(StatusForTrace(frame))));
            return kFailed;
        }
        if (m_tableEnded)
            return kPartDone;
        UpdateTableProgress();
        return SendLCRTable(false);
    }
    if (Phase() == kPhaseTableRequest) {
        Trace(4, "LCR_READ_CONF: result " + Hex2(frame->payload.size() >= 2 ? frame->payload[1] : 0xFF));
        switch (ReadTableConf(*frame)) {
        case TableReadConf::TableFollows:
            // Nothing is sent here: the parts come by themselves, and only they are acknowledged.
            SetPhase(kPhaseTableParts);
            return kContinue;
        case TableReadConf::NoTable:
            return kPartDone;
        case TableReadConf::Refused:
            break;
        }
        TraceError("error LCR read request");
        return kFailed;
    }
    const auto part = TablePartBytes(*frame);
    if (!part) {
        TraceError("error receiving LCR table");
        return kFailed;
    }
    if (part->empty()) {
        Trace(4, "empty LCR table part: length " + std::to_string(m_tableIn.size()));
        SetPhase(kPhaseTableDone);
        // The document gets the table only now, so a transfer broken off midway leaves no half
        // table in it.
        m_pDoc->m_pLcrTable = m_tableIn;
        m_pDoc->m_nLcrTableLength = int(m_tableIn.size());
    } else {
        // The limit on what is gathered: an estimate of 10000 bytes gives 2 * 10000 + 55240 =
        // 75240. Even an estimate of 0 leaves the slack.
        const std::size_t room = 2 * std::size_t(m_tableTotal) + kTableSlack;
        if (m_tableIn.empty())
            Trace(4, "alloc new LCR table: size " + std::to_string(room));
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

void CtiTransfer::UpdateTableProgress()
{
    if (m_tableTotal == 0)
        return;
    // Percent gained since the last update, rounded down: 1000 new bytes of 30000 give 100000 /
    // 30000 = 3.
    const std::size_t step = (m_tableOffset - m_offsetAtUpdate) * 100 / m_tableTotal;
    m_offsetAtUpdate = m_tableOffset;
    AdvanceProgress(int(step));
}

int CtiTransfer::SendLCRTableDownloadRequest()
{
    TraceStep("SendLCRTableDownloadRequest");
    SetPhase(kPhaseDownloadRequest);
    return SendDataFrame(DownloadRequest(), "LCR table download request") ? kContinue : kFailed;
}

int CtiTransfer::ReceiveLCRTableDownloadConf()
{
    TraceStep("ReceiveLCRTableDownloadConf");
    const auto frame = ReceiveDataFrame();
    if (!frame)
        return kFailed;
    const auto result = TableConfResult(*frame);
    if (result != std::uint8_t(0)) {
        TraceError("error send LCR table download request: " + Hex2(result.value_or(StatusForTrace(frame))));
        return kFailed;
    }
    // The PABX now fetches the table from the data server and sends it in parts.
    if (!(Job() & kJobDownloadRequest) && m_pReadDoc)
        m_pDoc = m_pReadDoc;
    // m_pDoc may be the read document by now, so the estimate and the table to come are its own,
    // and the document just sent is not overwritten.
    m_pDoc->GetEstimatedLCRTableSize(&m_tableTotal);
    m_view.SetTitle(kTextTitleAwaitTable);
    SetJob((Job() & ~kJobSend) | kJobRead);
    // Goes straight to the parts: there is no read request whose answer has to come first.
    SetPhase(kPhaseTableParts);
    m_tableIn.clear();
    m_tableOffset = 0;
    m_offsetAtUpdate = 0;
    SetProgressRange(100);
    SetProgress(0);
    // Started here so that HandleStepResult finds a timer running and does not start the reply
    // time; the wait covers the PABX's own fetch.
    StartTimer(kDownloadTimeoutMs);
    return kContinue;
}

// ---- Frames ----

bool CtiTransfer::SendRaw(ByteView frame, const char *what, std::size_t dumpLimit)
{
    if (frame.size() > m_sendBuffer.size())
        return false;
    std::copy(frame.begin(), frame.end(), m_sendBuffer.begin());
    TraceSent(what, frame, dumpLimit);
    return m_link.SendData(ByteView(m_sendBuffer.data(), frame.size())) == 1;
}

bool CtiTransfer::SendDataFrame(ByteView dataFrame, const char *what, std::size_t dumpLimit)
{
    return SendRaw(Wrap(Envelope::Link, m_reference, dataFrame), what, dumpLimit);
}

ByteView CtiTransfer::Receive()
{
    const std::int32_t result = m_link.ReceiveData(m_receiveBuffer);
    // The low 16 bits are the length, held to the buffer's size: 0x10020 gives 32 bytes. A result
    // of 0 or less gives an empty view. The view points into m_receiveBuffer and is good only
    // until the next Receive.
    const std::size_t length = std::min<std::size_t>(std::uint32_t(result) & 0xFFFF, m_receiveBuffer.size());
    const ByteView received(m_receiveBuffer.data(), result > 0 ? length : 0);
    TraceReceived(received);
    return received;
}

std::optional<DataFrameView> CtiTransfer::ReceiveDataFrame()
{
    auto frame = Unwrap(Envelope::Link, m_reference, Receive());
    if (!frame)
        TraceError("error bcc SPDU");
    return frame;
}

void CtiTransfer::TraceStep(const char *name) const
{
    Trace(4, std::string(name) + "(State: 0x" + Hex8(m_state) + ")");
}

} // namespace lcr
