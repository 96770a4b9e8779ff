/*
 * Runs one download as a state machine driven by notifications, timer ticks and buttons. Normally
 * Connect() dials, the notifications lead through opening the pipe, sending the request and
 * collecting data, and Disconnected() decides whether the bytes form a result for TakeImage(). In
 * read-file mode no call is made and the image waits for the first timer tick instead.
 * m_hConnection tells whether a call is still ours: giving up clears it, so the late end of that
 * call can't change the outcome. OnTimer() measures the time since m_dwStateTime.
 */
#include "lcr/download/download_core.h"

#include <cstdio>

#include "lcr/core/lcr_trace.h"
#include "lcr/core/tarifload_doc.h"
#include "lcr/core/tlangde_texts.h"
#include "lcr/download/server_request.h"
#include "platform/files.h"
#include "platform/strings.h"
#include "platform/text.h"

namespace lcr {

namespace {

// The normal ends of a call: normal call clearing, non-selected user clearing, normal
// unspecified, and none given.
bool IsNormalClearing(std::uint16_t reason) {
    return reason == 0x3490 || reason == 0x349A || reason == 0x349F || reason == 0;
}

// No image comes near this; a bigger file is not one.
constexpr std::uint64_t kMaxImageFile = 16u << 20;

} // namespace

DownloadCore::DownloadCore(CTarifloadDoc &doc, remote::CIsdnportWnd *port, remote::Hwnd window, int keyMode,
                           const platform::StringTable &texts, const platform::Clock &clock, DownloadView &view)
    : m_doc(doc), m_pIsdnport(port), m_window(window), m_nKeyMode(keyMode), m_texts(texts), m_clock(clock),
      m_view(view) {}

std::string DownloadCore::Text(unsigned id) const {
    return m_texts.text(id);
}

const char *DownloadCore::StateName(int state) {
    switch (state) {
    case DOWNLOAD_FROMFILE: return "DOWNLOAD_FROMFILE";
    case DOWNLOAD_CONNECT: return "DOWNLOAD_CONNECT";
    case DOWNLOAD_SEND: return "DOWNLOAD_SEND";
    case DOWNLOAD_RECEIVE: return "DOWNLOAD_RECEIVE";
    case DOWNLOAD_DISCONNECT: return "DOWNLOAD_DISCONNECT";
    }
    return "unknown";
}

// Entering a state also restarts its time-out, even if the state is the same as before.
void DownloadCore::NewState(int state) {
    m_nState = state;
    m_dwStateTime = m_clock.monotonicMs();
}

void DownloadCore::OnInitDialog() {
    Trace(1, "CDownloadDlg::OnInitDialog()");
    if (m_nKeyMode == kKeyModeReadFile) {
        const auto file = m_doc.FindDataFile(kLcrImageFile);
        platform::FileContents contents;
        if (!file.empty())
            contents = platform::readWholeFile(file, kMaxImageFile);
        if (!contents.ok()) {
            Trace(2, "lcr.bin not opened");
            return; // the dialog waits for Cancel
        }
        m_view.PlayAnimation(true);
        m_view.SetStatusText("reading file lcr.bin");
        m_pReceived.assign(contents.bytes.begin(), contents.bytes.end());
        m_nReceived = m_pReceived.size();
        Trace(2, "read " + std::to_string(m_nReceived) + " bytes");
        // The image isn't handed over here: OnTimer() does it on the first tick, 1000 ms later, so
        // the status text and the full progress bar can be seen.
        NewState(DOWNLOAD_FROMFILE);
        m_view.StartTimer(kFileTickMs);
        m_bTimer = true;
        m_view.SetProgress(100);
        return;
    }
    // Built once for the dialog; a retry sends the same bytes again.
    m_pRequest = BuildServerRequest(m_doc, m_texts.bytes(kTextEquipmentName));
    Trace(2, "request length " + std::to_string(m_pRequest.size()));
    for (std::size_t at = 0; at < m_doc.m_pProviderList.size(); ++at)
        if (m_doc.m_pProviderList[at].IsSelected())
            Trace(2, "provider " + platform::formatHex(m_doc.m_pProviderList[at].code[0], 2) + " " +
                         platform::formatHex(m_doc.m_pProviderList[at].code[1], 2));
    std::uint32_t estimate = 0;
    m_doc.GetEstimatedLCRTableSize(&estimate);
    m_nExpected = estimate;
    // An estimate of 50000 bytes gives a limit of 100000. reserve() only sets memory aside, so
    // m_pReceived stays empty; the limit itself is enforced in Receive().
    m_bufferSize = std::size_t(estimate) * kBufferFactor;
    m_pReceived.reserve(m_bufferSize);
    Connect();
}

void DownloadCore::Connect() {
    m_view.ShowRetry(false);
    const std::string number = NumberToCall(m_doc);
    m_view.SetStatusText(Text(kTextCalling) + platform::cp1252ToUtf8(number));
    // Isdnport is given writable character buffers, so it works on local copies and can't alter
    // the document's MSN.
    std::string called = number, calling = m_doc.m_strMsn;
    // Starts as a failure so that a missing port takes the same path as a refused call.
    std::uint32_t result = 1;
    if (m_pIsdnport)
        result = m_pIsdnport->Connect(m_window, 0, &m_hConnection, called.data(), calling.data(), nullptr, nullptr, 2);
    if (result != 0) {
        Trace(2, "Connect failed " + platform::formatHex(result, 4));
        m_hConnection = remote::kNoConnection;
        m_view.ShowRetry(true);
        m_view.SetStatusText(Text(kTextCannotCall));
        return;
    }
    m_view.PlayAnimation(true);
    NewState(DOWNLOAD_CONNECT);
    // TimeOut() doesn't reset this flag, so a retry has to. The received bytes need no reset here,
    // as the paths that offer a retry after a call have emptied them.
    m_bOverflow = false;
    m_view.StartTimer(kTickMs);
    m_bTimer = true;
}

platform::LResult DownloadCore::OnCapiNotify(platform::WParam wParam, platform::LParam lParam) {
    const remote::CapiEvent event = remote::CapiEventOf(wParam);
    const std::uint16_t value = remote::CapiValueOf(wParam);
    Trace(4, "CDownloadDlg::OnCapiNotify event " + std::to_string(unsigned(event)) + " value " +
                 platform::formatHex(value, 4));
    switch (event) {
    case remote::CapiEvent::Connected:
        m_view.SetStatusIcon(kIconConnected);
        m_view.SetStatusText(Text(kTextConnected));
        // The state stays DOWNLOAD_CONNECT until the pipe is open, so the 30 seconds cover
        // dialling and opening the pipe together.
        if (m_pIsdnport)
            m_pIsdnport->OpenDataPipe(m_hConnection, &m_hDataPipe, 0, 0);
        break;
    case remote::CapiEvent::DataPipeOpened:
        m_view.SetStatusText(Text(kTextSendingRequest));
        // The length is passed in 16 bits, so a request must not exceed 65535 bytes.
        if (m_pIsdnport)
            m_pIsdnport->SendData(m_hDataPipe, m_pRequest.data(), std::uint16_t(m_pRequest.size()), 1, 0);
        NewState(DOWNLOAD_SEND);
        break;
    case remote::CapiEvent::DataPipeSent:
        m_view.SetStatusText(Text(kTextReceiving));
        NewState(DOWNLOAD_RECEIVE);
        break;
    case remote::CapiEvent::DataPipeReceive:
        // lParam is a pointer to a record for this event; Receive() copies the bytes before
        // returning.
        if (lParam)
            Receive(*reinterpret_cast<const remote::DataPipeReceiveRecord *>(lParam));
        break;
    case remote::CapiEvent::DataPipeClosed:
        // Only the pipe is gone, the call is still up. m_hConnection is kept so that OnTimer() can
        // hang up after five seconds if the other side doesn't.
        m_hDataPipe = remote::kNoDataPipe;
        NewState(DOWNLOAD_DISCONNECT);
        break;
    case remote::CapiEvent::IncomingCall:
        if (m_pIsdnport)
            m_pIsdnport->AnswerConnect(static_cast<remote::ConnectionId>(lParam), 1, 0, 0, nullptr, 2);
        break;
    case remote::CapiEvent::Disconnected:
        Disconnected(value);
        break;
    default:
        break; // DATAPIPE_OPEN, ERRLISTEN and the rest: traced only
    }
    return 1;
}

void DownloadCore::Receive(const remote::DataPipeReceiveRecord &record) {
    // After an overflow, records can still arrive until the call has ended; they are dropped.
    if (m_bOverflow || !record.data)
        return;
    // Tested before anything is copied, and a record is taken whole or not at all. With a limit of
    // 100000 and 99000 bytes received, a record of 2048 would make 101048 and is refused.
    if (m_nReceived + record.length > m_bufferSize) {
        // More than any image asked for can be: the download fails rather than take it.
        Trace(2, "receive buffer full, " + std::to_string(m_nReceived + record.length) + " bytes");
        m_bOverflow = true;
        // m_hConnection is deliberately left set: Disconnected() must still see the call as ours
        // in order to show the failure and offer a retry.
        if (m_pIsdnport && HasCall())
            m_pIsdnport->DisConnect(m_hConnection);
        return;
    }
    m_pReceived.insert(m_pReceived.end(), record.data, record.data + record.length);
    m_nReceived = m_pReceived.size();
    Trace(2, "received " + std::to_string(m_nReceived));
    // Raising the expected size keeps the progress at 100 or below. With 50000 expected, 20000
    // received gives 40; at 60000 the expected size becomes 60000 and the result is 100. The
    // divisor of 1 covers an estimate of 0 with an empty record.
    if (m_nReceived > m_nExpected)
        m_nExpected = m_nReceived;
    m_view.SetProgress(int(m_nReceived * 100 / (m_nExpected ? m_nExpected : 1)));
    // Restarts the ten seconds with every accepted record, so the limit applies to silence on the
    // line and not to the whole transfer.
    m_dwStateTime = m_clock.monotonicMs();
}

void DownloadCore::Disconnected(std::uint16_t reason) {
    if (m_bTimer) {
        m_view.StopTimer();
        m_bTimer = false;
    }
    m_view.SetStatusIcon(kIconIdle);
    // The end of a call already given up (time-out, Cancel): its failure is shown.
    if (!HasCall())
        return;
    m_hConnection = remote::kNoConnection;
    m_hDataPipe = remote::kNoDataPipe;
    // The state isn't asked: a server that hangs up right after its data is fine. A reason of
    // 0x3490 with 40000 bytes leads to TakeImage(), the same reason with no bytes is a failure.
    if (IsNormalClearing(reason) && m_nReceived > 0 && !m_bOverflow) {
        m_view.SetProgress(100);
        TakeImage(m_pReceived);
        return;
    }
    m_view.PlayAnimation(false);
    // Here Receive() hung up itself, so the reason would describe the clearing and not the full
    // buffer.
    if (m_bOverflow) {
        m_view.SetStatusText(Text(kTextTimeOut));
    } else {
        char text[remote::kCapiErrorTextSize] = {};
        if (m_pIsdnport)
            m_pIsdnport->GetCapiErrorText(reason, text);
        m_view.SetStatusText(platform::cp1252ToUtf8(text));
    }
    // The next attempt appends to this buffer, so leftovers would end up in front of the new
    // image.
    m_pReceived.clear();
    m_nReceived = 0;
    m_bOverflow = false;
    m_view.SetProgress(0);
    m_view.ShowRetry(true);
}

void DownloadCore::TakeImage(std::vector<std::uint8_t> image) {
    if (m_nKeyMode == kKeyModeSaveFile) {
        m_view.SetStatusText("saving file lcr.bin");
        const auto file = m_doc.DataFileForWriting(kLcrImageFile);
        // This text survives only if file is empty, because the || then skips the save that could
        // overwrite it. A failed save is just traced, and the document still gets the image.
        std::string error = "no data folder";
        if (file.empty() ||
            !platform::saveFileAtomically(file, std::string_view(reinterpret_cast<const char *>(image.data()), image.size()),
                                          &error))
            Trace(2, "lcr.bin not written: " + error);
    }
    m_view.SetStatusText(Text(kTextTakingLcrData));
    const int taken = m_doc.OnNewLCRTable(image, true);
    // OnNewLCRTable() returns 0 for success, which becomes dialog result 1; other values become 2.
    m_view.EndDialog(taken == 0 ? 1 : 2);
}

void DownloadCore::OnTimer() {
    const std::int64_t inState = m_clock.monotonicMs() - m_dwStateTime;
    switch (m_nState) {
    case DOWNLOAD_FROMFILE:
        // The timer is stopped first so that the image is handed over only once.
        m_view.StopTimer();
        m_bTimer = false;
        m_doc.OnNewLCRTable(m_pReceived, true);
        m_view.EndDialog(1);
        return;
    case DOWNLOAD_CONNECT:
        if (inState >= kConnectTimeoutMs)
            TimeOut();
        return;
    case DOWNLOAD_SEND:
    case DOWNLOAD_RECEIVE:
        if (inState >= kTransferTimeoutMs)
            TimeOut();
        return;
    case DOWNLOAD_DISCONNECT:
        if (inState >= kHangUpDelayMs) {
            m_view.StopTimer();
            m_bTimer = false;
            // The handle is kept, so the Disconnected notification that follows can still deliver
            // the image.
            if (m_pIsdnport && HasCall())
                m_pIsdnport->DisConnect(m_hConnection);
        }
        return;
    }
}

void DownloadCore::TimeOut() {
    Trace(2, std::string("time-out in ") + StateName(m_nState));
    m_view.StopTimer();
    m_bTimer = false;
    if (m_pIsdnport && HasCall())
        m_pIsdnport->DisConnect(m_hConnection);
    m_view.PlayAnimation(false);
    m_view.SetStatusText(Text(kTextTimeOut));
    m_pReceived.clear();
    m_nReceived = 0;
    // Without this, the end of the call would reach the evaluation in Disconnected() and replace
    // the time-out text.
    m_hConnection = remote::kNoConnection;
    m_view.SetProgress(0);
    m_view.ShowRetry(true);
}

void DownloadCore::OnRetry() {
    Trace(1, "CDownloadDlg::OnRetry()");
    Connect();
}

void DownloadCore::OnCancel() {
    if (m_bTimer) {
        m_view.StopTimer();
        m_bTimer = false;
    }
    if (m_pIsdnport && HasCall())
        m_pIsdnport->DisConnect(m_hConnection);
    // If the handle stayed set, a normal clearing after Cancel would pass a partly received image
    // to the document.
    m_hConnection = remote::kNoConnection;
}

} // namespace lcr
