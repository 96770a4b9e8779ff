/*
 * Drives a software download to a PABX as a state machine with one entry point: received frames,
 * timer expiries and the start signal all reach HandleFrame, which compares the input with what
 * m_state awaits and sends the next frame. Sending retries in place, and when the user gives up it
 * resets the run through the host, whose ResetValuesAndDialog calls back into ResetProtocol. A
 * call that sends, counts or asks may therefore return with the state already back at 0. The
 * connection handle is kept apart from the run and survives that reset. Attach has to supply the
 * library interface before anything can go out.
 */
#include "download/isdnflash/isdn_download.h"

#include "download/image/change_to_binary.h"
#include "download/image/change_to_intel.h"
#include "download/isdnflash/isdn_packets.h"
#include "download/isdnflash/isdnflash_texts.h"
#include "download/protocol/download_frames.h"
#include "download/protocol/version_reply.h"
#include "protocol/svc/svc_interface.h"
#include "ui/prompter.h"

namespace isdnflash {

using namespace download;

namespace {

std::string Text(unsigned id) { return Texts().text(id); }

// Gives a view without copying, so the text must outlive every use of the result.
std::span<const std::uint8_t> AsBytes(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t *>(text.data()), text.size()};
}

std::string_view AsText(std::span<const std::uint8_t> bytes)
{
    return {reinterpret_cast<const char *>(bytes.data()), bytes.size()};
}

// Null marks a code that OnNotify drops without listing or tracing it.
const char *NotificationName(std::uint16_t code)
{
    switch (code) {
    case svc::SVC_DISCONNECT: return "SVC_DISCONNECT";
    case svc::SVC_CONNECTED: return "SVC_CONNECTED";
    case svc::SVC_DATASENT: return "SVC_DATASENT";
    case svc::SVC_DATARECEIVED: return "SVC_DATARECEIVED";
    case svc::SVC_CONNECT_IND: return "SVC_CONNECT_IND";
    default: return nullptr;
    }
}

// Any other id yields 0, which StartTimer takes as "set nothing".
int TimerPeriodMs(int id) { return id == kReplyTimer ? 3000 : id == kLongReplyTimer ? 20000 : 0; }

} // namespace

IsdnDownload::IsdnDownload(IsdnDownloadHost &host, CChangeToBinary &binaryImage, CChangeToIntel &textImage)
    : m_host(host), m_binaryImage(binaryImage), m_textImage(textImage)
{
}

void IsdnDownload::SetLogin(std::string userName, std::string password)
{
    m_userName = std::move(userName);
    m_password = std::move(password);
}

// The setting less the reserve is the text block size: 1024 gives 1024 - 25 = 999 characters and
// 26 gives 1, while 25 and 1025 are both replaced.
void IsdnDownload::SetBlockSetting(std::uint32_t setting)
{
    // The text frame must fit the frame buffer, and a block must hold at least one
    // character behind the reserve.
    m_blockSetting = setting > kDefaultBlockSetting || setting <= kTextBlockReserve ? kDefaultBlockSetting : setting;
}

void IsdnDownload::ShowResult(int result) { m_host.ShowServiceResult(result); }

void IsdnDownload::ShowValues() { m_host.ShowValues(m_progress, m_timeouts, m_naks); }

void IsdnDownload::StartTimer(int id)
{
    if (const int period = TimerPeriodMs(id))
        m_host.SetTimer(id, period);
}

void IsdnDownload::StopTimer()
{
    m_host.KillTimer(kReplyTimer);
    m_host.KillTimer(kLongReplyTimer);
}

// The notification code is the low 16 bits of wParam; lParam is read only for an incoming call,
// where it carries the connection handle.
void IsdnDownload::OnNotify(platform::WParam wParam, platform::LParam lParam)
{
    const auto code = static_cast<std::uint16_t>(wParam & 0xFFFF);
    const char *name = NotificationName(code);
    if (!name)
        return;
    List(name);
    m_host.Trace(std::string("OnZynSvcDownloadNotify() ") + name);
    switch (code) {
    case svc::SVC_DISCONNECT:
        m_host.ShowConnected(false);
        m_connection = 0;
        // State 0 means no run was in progress, so the loss of the connection then passes without
        // a message.
        if (m_state != 0) {
            m_host.ResetValuesAndDialog();
            m_host.Prompter().Ask(Text(kTextConnectionLost), ui::Buttons::Ok, ui::Severity::Warning,
                                  Text(kTextConnectionLostCaption));
        }
        break;
    case svc::SVC_CONNECTED:
        QueryManufaction();
        m_host.ShowConnected(true);
        break;
    case svc::SVC_DATARECEIVED: OnDataReceived(); break;
    case svc::SVC_CONNECT_IND:
        // The call reached us only after the service session let it through; take it.
        m_connection = static_cast<std::uint32_t>(lParam);
        if (m_svc)
            ShowResult(m_svc->ConnectResp(m_connection, 0, 1, m_userName.c_str(), m_password.c_str(), 0));
        break;
    default: break; // SVC_DATASENT: listed and traced only
    }
}

// Decides how received bytes are read: while a manufacturer query is open they are taken raw as
// its reply, otherwise as a packet with a length header.
void IsdnDownload::OnDataReceived()
{
    if (!m_svc)
        return;
    std::array<std::uint8_t, kReceiveCapacity> buffer;
    const int n = m_svc->ReceiveData(m_connection, buffer.data(), static_cast<std::uint32_t>(buffer.size()), 0);
    ShowResult(n);
    if (n <= 0)
        return;
    // The count is capped at the buffer size so that the span cannot reach past the bytes that
    // exist.
    const std::span received(buffer.data(), static_cast<std::size_t>(std::min<int>(n, int(buffer.size()))));
    if (m_queryManufaction) {
        List("SVC_DATARECEIVED with m_bQueryManufaction set");
        const ManufacturerReply reply = ReadManufacturerReply(received);
        m_pabxModel = reply.model;
        m_operatorModel = reply.operatorModel;
        // Only ever switches binary mode on; for other models EvaluateVersionInfo chooses the mode
        // from the version number.
        if (reply.operatorModel)
            m_binary = true;
        m_versionPabxShow = reply.oemVersion;
        List("Recieved -> " + m_versionPabxShow);
        // Cleared before the start signal goes in, so that the PABX's next answer is parsed as a
        // packet and not as another manufacturer reply.
        m_queryManufaction = false;
        HandleFrame(kStepInput);
        return;
    }
    // The length is the two bytes after the first, high byte first: 0x01 0x02 claims 258 bytes, so
    // with the three header bytes the packet must hold at least 261.
    const auto frame = PacketFrame(received);
    if (!frame) {
        // A length beyond the bytes that came is not believed.
        m_host.Trace("Received packet dropped: its length exceeds its " + std::to_string(n) + " bytes");
        return;
    }
    if (m_debug)
        List("Received: " + DebugText(*frame, true));
    HandleFrame(*frame);
}

void IsdnDownload::OnTimer(int id)
{
    if (m_queryManufaction)
        QueryManufaction();
    // Both timers become the same input; the current state, not the timer id, decides what the
    // time-out means.
    if (id == kReplyTimer || id == kLongReplyTimer)
        HandleFrame(kTimeoutInput);
}

void IsdnDownload::OnConnect()
{
    if (m_svc)
        ShowResult(m_svc->Connect(&m_connection, 0, nullptr, nullptr, 0, 0, 0, 1));
}

void IsdnDownload::OnDisconnect()
{
    if (m_svc)
        ShowResult(m_svc->Disconnect(m_connection, 0));
    m_host.ShowConnected(false);
    m_connection = 0;
    if (m_state != 0) {
        m_host.Prompter().Ask(Text(kTextConnectionLost), ui::Buttons::Ok, ui::Severity::Warning,
                              Text(kTextConnectionLostCaption));
        m_host.ResetValuesAndDialog();
    }
}

// Goes to state 6 like a finished download, but without an EOT m_restartAfterEot is still false,
// so End resets the dialog and reports no success.
void IsdnDownload::OnStop()
{
    if (m_state == 0)
        return;
    // The awaited answer's timer would count a time-out against the restart.
    StopTimer();
    if (SendFrame(RestartFrame()))
        StartTimer(kLongReplyTimer);
    m_state = 6;
}

// The reset comes first, yet Disconnect still has its handle because ResetProtocol leaves
// m_connection alone. The interface is closed last, after the connection.
void IsdnDownload::OnClose()
{
    m_host.ResetValuesAndDialog();
    if (!m_svc)
        return;
    ShowResult(m_svc->Disconnect(m_connection, 0));
    ShowResult(m_svc->Close());
}

// Sends the query as a bare byte without a packet header and sets the flag that makes
// OnDataReceived read what comes next as the reply.
int IsdnDownload::QueryManufaction()
{
    List("QueryManufaction()");
    const std::uint8_t query[] = {kManufacturerQuery};
    Send(query);
    m_queryManufaction = true;
    StartTimer(kReplyTimer);
    return 1;
}

// Tries up to `attempts` times in a row, then asks the user; each Yes buys another full round, so
// with 4 attempts and two Yes answers up to 12 sends are made. Result 0 is success, and a missing
// interface counts as a failed attempt. False means the dialog has already been reset, so a caller
// must not carry on with the old run.
bool IsdnDownload::SendWithRepeats(std::span<const std::uint8_t> packet, std::string_view shown, int attempts)
{
    while (true) {
        for (int attempt = 0; attempt < attempts; ++attempt) {
            if (attempt > 0)
                m_host.Trace("Send again -> " + std::string(shown));
            const int result = m_svc ? m_svc->SendData(m_connection, packet.data(),
                                                       static_cast<std::uint32_t>(packet.size()), 0)
                                     : -1;
            ShowResult(result);
            if (result == 0)
                return true;
        }
        const auto answer = m_host.Prompter().Ask(Text(kTextRetryWrite), ui::Buttons::YesNo, ui::Severity::Question,
                                                  Text(kTextIncomplete));
        if (answer != ui::Answer::Yes) {
            m_host.ResetValuesAndDialog();
            return false;
        }
    }
}

bool IsdnDownload::SendFrame(std::string_view frame)
{
    const std::string packet = TextPacket(frame);
    m_host.Trace("Send -> " + packet);
    // The first attempt and four further ones.
    if (!SendWithRepeats(AsBytes(packet), packet, 5))
        return false;
    // Packets of 30 bytes or more, such as full data blocks, stay out of the debug list; the trace
    // above has them all.
    if (m_debug && packet.size() < 30)
        List("Send: " + DebugText(packet, false));
    return true;
}

// Sends the bytes exactly as given, so a caller that needs a packet header must have added it, as
// SendBinaryBlock does with BinaryPacket.
bool IsdnDownload::Send(std::span<const std::uint8_t> bytes)
{
    m_host.Trace("Send()");
    if (!SendWithRepeats(bytes, AsText(bytes), 4))
        return false;
    if (m_debug)
        List("Send: " + std::string(AsText(bytes)));
    return true;
}

// The bar moves once per ten blocks, matching the range of m_blockCount / 10 set in
// EvaluateVersionInfo. With 250 blocks the range is 25, and block 10 shows 4 percent. The index
// counts acknowledged blocks, so the last one is sent at 249 / 250 = 99.6 percent.
void IsdnDownload::StepBlockProgress()
{
    m_progress = m_blockCount ? static_cast<float>(m_blockIndex) / static_cast<float>(m_blockCount) * 100.0f : 0.0f;
    if (m_blockIndex != 0 && m_blockIndex % 10 == 0) {
        m_host.StepProgress();
        m_host.ShowTimeUpdate();
    }
    ShowValues();
}

// Sends the block at m_blockIndex without advancing it. Returns 0, with nothing sent and no timer
// started, when the image has no such block.
int IsdnDownload::SendData()
{
    m_host.Trace("SendData()");
    const std::uint32_t n = m_textImage.GetBlock(m_frameBuffer, m_blockIndex);
    if (n == 0)
        return 0;
    StepBlockProgress();
    SendFrame(TextBlockFrame(AsText(std::span(m_frameBuffer).first(n))));
    StartTimer(kReplyTimer);
    return 1;
}

int IsdnDownload::SendBinaryBlock()
{
    const std::uint32_t n = m_binaryImage.GetBlock(m_frameBuffer, m_blockIndex);
    if (n == 0)
        return 0;
    // The 64-bit factor keeps the product from wrapping at 32 bits, and the division rounds down:
    // block 249 of 250 shows 99.
    m_host.ShowTitlePercent(static_cast<int>(m_blockCount ? m_blockIndex * 100ull / m_blockCount : 0));
    StepBlockProgress();
    Send(BinaryPacket(BinaryBlockFrame(std::span(m_frameBuffer).first(n))));
    StartTimer(kReplyTimer);
    return 1;
}

// The index moves only on an ACK in state 4, so calling this after a NAK repeats the same block.
int IsdnDownload::SendBlock() { return m_binary ? SendBinaryBlock() : SendData(); }

// The verdict is taken before the reset, which zeroes both counters. A non-zero result tells the
// caller that the run has ended.
int IsdnDownload::CheckRetryLimits()
{
    const int passed = RetryLimitPassed(m_timeouts, m_naks);
    if (passed != 0) {
        m_host.ResetValuesAndDialog();
        TellRetryLimit(passed, m_host.Prompter(), Texts());
    }
    return passed;
}

// Sends nothing again; it only waits another 3000 ms for the outstanding answer, even where the
// first wait was the 20000 ms of the erase.
void IsdnDownload::CountTimeout()
{
    ++m_timeouts;
    if (CheckRetryLimits() != 0)
        return;
    ShowValues();
    StartTimer(kReplyTimer);
}

// False means the limit was passed and the dialog reset, so the caller must not simply repeat its
// frame.
bool IsdnDownload::CountNak()
{
    ++m_naks;
    if (CheckRetryLimits() != 0)
        return false;
    ShowValues();
    return true;
}

// State 7 is set only once the restart has gone out; if sending was given up, the state left by
// the reset stands.
void IsdnDownload::Abort()
{
    if (!SendFrame(RestartFrame()))
        return;
    StartTimer(kReplyTimer);
    m_state = 7;
}

// A timer starts only for a frame that went out, as otherwise a time-out would reach a run that
// has already been reset.
void IsdnDownload::SendAndTime(std::string_view frame, int timer)
{
    if (SendFrame(frame))
        StartTimer(timer);
}

// Ends the run for an input the state does not expect. The frame itself is not shown to the user,
// and no Disconnect is sent from here.
void IsdnDownload::Error(std::string_view)
{
    StopTimer();
    m_host.Prompter().Ask(Text(kTextWrongAnswer), ui::Buttons::Ok, ui::Severity::Error, Text(kTextProtocolError));
    m_host.ResetValuesAndDialog();
}

// Both timers stop on every input, so each branch that awaits a further answer has to start one
// again. ACK, NAK and the time-out are recognised only when the whole input equals them.
void IsdnDownload::HandleFrame(std::string_view frame)
{
    StopTimer();
    const bool timeout = frame == kTimeoutInput;
    const bool ack = frame == AckFrame(), nak = frame == NakFrame();
    if (m_state < 0 || m_state > 7) {
        m_host.Trace("State 'default' -> " + std::string(frame));
        Error(frame);
        return;
    }
    m_host.Trace("State " + std::to_string(m_state) + " -> " + std::string(frame));
    switch (m_state) {
    case 0:
        if (frame == kStepInput) {
            // The state moves on before the send, here and in the later steps, because a send that
            // is given up resets the state and a later assignment would overwrite that.
            m_state = 1;
            SendAndTime(StartFrame(), kReplyTimer);
        } else {
            Error(frame);
        }
        return;
    case 1:
        if (ack) {
            // The counters are not cleared here, so time-outs and NAKs from the start step still
            // count against the version request.
            m_state = 2;
            SendAndTime(std::string{kStx, '1', kEtx}, kReplyTimer);
        } else if (timeout) {
            CountTimeout();
        } else if (nak) {
            if (CountNak())
                SendAndTime(StartFrame(), kReplyTimer);
        } else {
            Error(frame);
        }
        return;
    case 2:
        // Any input containing a '2' is taken as version information, and this is tested before
        // NAK and time-out. A bare "2" carries no details, so an empty text is passed on and the
        // stored version stays as it is.
        if (frame.find('2') != std::string_view::npos) {
            const bool onlyInfo = frame == "2";
            List("VERS_INFO and: " + std::string(frame));
            if (onlyInfo)
                List("only VERS_INFO");
            const int evaluated = EvaluateVersionInfo(onlyInfo ? std::string_view() : frame);
            // The user's cancel has already reset the dialog; Abort then takes the state to 7,
            // where the restart's ACK ends the connection. A result of 0 means no image was
            // loaded, and nothing is sent.
            if (evaluated < 0) {
                Abort();
            } else if (evaluated > 0) {
                m_host.EnableFileOpen(false);
                m_host.ShowStatus(Text(kTextDownloadStarted));
                m_host.ShowTimeStart();
                // Only a binary image has the extra range step, which sends its checksum string
                // and must be acknowledged before the erase.
                if (m_binary) {
                    m_state = 5;
                    SendAndTime(RangeFrame(m_binaryImage.m_strChecksum), kReplyTimer);
                } else {
                    m_state = 3;
                    SendAndTime(EraseFrame(), kLongReplyTimer);
                }
            }
        } else if (nak) {
            if (CountNak())
                SendAndTime(std::string{kStx, '1', kEtx}, kReplyTimer);
            else
                Abort();
        } else if (timeout) {
            CountTimeout();
        } else {
            Error(frame);
        }
        return;
    case 5:
        if (ack) {
            m_timeouts = m_naks = 0;
            m_state = 3;
            SendAndTime(EraseFrame(), kLongReplyTimer);
        } else if (nak) {
            if (CountNak())
                SendAndTime(RangeFrame(m_binaryImage.m_strChecksum), kReplyTimer);
        } else if (timeout) {
            CountTimeout();
        } else {
            Error(frame);
        }
        return;
    case 3:
        if (frame == ErasedFrame()) {
            // Clearing the counters here and on each block's ACK makes the retry limits apply to a
            // single block and not to the whole transfer.
            m_timeouts = m_naks = 0;
            m_host.ShowStatus(Text(kTextDownloadStarted));
            m_state = 4;
            SendBlock();
        } else if (nak) {
            if (CountNak())
                SendAndTime(EraseFrame(), kLongReplyTimer);
            else
                Abort();
        } else if (timeout) {
            CountTimeout();
        } else {
            Error(frame);
        }
        return;
    case 4:
        if (ack) {
            m_timeouts = m_naks = 0;
            ++m_blockIndex;
            SendBlock(); // none left: the PABX answers the last block with EOT
        } else if (nak) {
            if (CountNak())
                SendBlock();
            else
                Abort();
        } else if (frame == EotFrame()) {
            // Records that the PABX took the whole image; End relies on it to tell a completed
            // download from a stopped one.
            m_restartAfterEot = true;
            m_state = 6;
            SendAndTime(RestartFrame(), kReplyTimer);
        } else if (timeout) {
            CountTimeout();
        } else {
            Error(frame);
        }
        return;
    case 6:
    case 7:
        // States 6 and 7 treat NAK and time-out alike and differ only on ACK: 6 finishes through
        // End, 7 disconnects and resets.
        if (ack) {
            if (m_state == 6) {
                End();
            } else {
                if (m_svc)
                    ShowResult(m_svc->Disconnect(m_connection, 0));
                m_host.ResetValuesAndDialog();
            }
        } else if (nak) {
            if (CountNak())
                SendAndTime(RestartFrame(), kReplyTimer);
        } else if (timeout) {
            CountTimeout();
        } else {
            Error(frame);
        }
        return;
    default: return;
    }
}

// Reads the PABX's version and date, then has the user confirm the image. Returns 1 to start, 0
// when no image was loaded and -1 when the user cancelled. An empty text skips the parsing and
// keeps the stored values.
int IsdnDownload::EvaluateVersionInfo(std::string_view text)
{
    if (!text.empty()) {
        std::string rest = CutLeft(text, 2);
        List("Info ->" + rest);
        const auto oem = rest.find("OEM: ");
        // The version is up to four characters starting six past the label's first one: "OEM:
        // V2.10" gives "2.10". The size check gives an empty version for a text that ends too
        // early, where substr could throw.
        if (oem != std::string::npos)
            m_versionPabxShow = oem + 6 < rest.size() ? rest.substr(oem + 6, 4) : std::string();
        if (!m_operatorModel) {
            if (oem == std::string::npos)
                List("OEM not found");
            m_versionPabx = m_versionPabxShow;
            List("m_strgVersionPABXShow -> " + m_versionPabxShow);
            List("m_strgVersionPABX -> " + m_versionPabx);
            // Compares the first character only: "2.10" selects the binary image, "1.05" and an
            // empty version the text image.
            m_binary = !m_versionPabx.empty() && m_versionPabx[0] > '1';
        } else {
            // An operator model without the label gets a fixed version, and its binary mode, set
            // from the manufacturer reply, is left untouched.
            if (oem == std::string::npos)
                m_versionPabxShow = "0.90";
            m_versionPabx = m_versionPabxShow;
        }
        rest = CutLeft(rest, 5);
        m_pabxDate = rest.substr(0, 11);
        m_host.ShowPabxVersion(m_versionPabx, m_pabxDate);
    }
    while (true) {
        List("m_strgVersionPABX -> " + m_versionPabx);
        // An empty file version stands for "no image chosen", so LoadSoftware runs on the first
        // pass unless an image is already in, and again after each No.
        if (m_file.version.empty() && m_host.LoadSoftware() == 0)
            return 0;
        // Repeated on every pass, since another image has another number of blocks.
        m_blockCount = m_binary ? m_binaryImage.SetBlockSize(kBinaryBlockSize)
                                : m_textImage.SetBlockSize(m_blockSetting - kTextBlockReserve);
        m_host.SetProgressRange(static_cast<int>(m_blockCount / 10));
        m_host.SetProgressPosition(0);
        const std::string question = Text(kTextOverwrite) + "\nDatei \t\tV" + m_file.version + "  " + m_file.date +
                                     "\nTK-Anlage \tV" + m_versionPabx + "  " + m_pabxDate;
        switch (m_host.Prompter().Ask(question, ui::Buttons::YesNoCancel, ui::Severity::Question,
                                      Text(kTextVersionCheck))) {
        case ui::Answer::Yes: m_host.ShowStatus(Text(kTextOpenedWaiting)); return 1;
        case ui::Answer::No: m_file.version.clear(); break; // choose another image
        default: m_host.ResetValuesAndDialog(); return -1;
        }
    }
}

int IsdnDownload::End()
{
    m_host.Trace("End()");
    m_host.ShowTimeStop();
    // Has to be read before the reset, which clears the flag.
    const bool completed = m_restartAfterEot;
    m_host.ResetValuesAndDialog();
    if (!completed)
        return 0;
    if (m_svc)
        ShowResult(m_svc->Disconnect(m_connection, 0));
    // The marker is written as 0 only after a completed download; a stopped run returns above
    // without touching it.
    m_host.WriteActiveMarker(0);
    m_host.Prompter().Ask(Text(kTextSuccess), ui::Buttons::Ok, ui::Severity::Information, Text(kTextSuccessCaption));
    m_host.ShowTimeClear();
    return 1;
}

// Returns the run to state 0 and drops both images, so the next download has to load its file
// again. The connection handle, the open manufacturer query, the binary mode, the shown version
// and the date are kept.
void IsdnDownload::ResetProtocol()
{
    StopTimer();
    m_state = 0;
    m_blockIndex = 0;
    m_blockCount = 0;
    m_timeouts = m_naks = 0;
    m_restartAfterEot = false;
    m_progress = 0;
    m_file = {};
    m_versionPabx.clear();
    m_pabxModel.clear();
    m_operatorModel = false;
    m_binaryImage.Clear();
    m_textImage.Clear();
}

} // namespace isdnflash
