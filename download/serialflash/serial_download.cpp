/*
 * Drives the firmware download as a state machine fed by received frames and timer events.
 * RequestVersion sends the query, EvaluateVersionReply reads what has collected when the version
 * timer fires and asks the user, and OnStart sends the login. From there HandleFrame moves on with
 * each answer: a text image passes the states 0, 4, 5, 1, 2, 3, 6, a binary one has state 7
 * between 5 and 1, and End closes a successful run. Failures lead to the host's
 * ResetValuesAndDialog. The images must be loaded and the password, data rate and block setting in
 * place before the start.
 */
#include "download/serialflash/serial_download.h"

#include "download/image/change_to_binary.h"
#include "download/image/change_to_intel.h"
#include "download/serialflash/serialflash_texts.h"
#include "ui/prompter.h"

#include <cctype>

namespace serialflash {

using namespace download;

namespace {

// StopTimer walks this list. A timer added to TimerPeriodMs but not here would run on after its
// state was left and deliver a false timeout.
constexpr int kAllTimers[] = {kReplyTimer, kLongReplyTimer, kSleepTimer, kVersionTimer};

// Only a view of the characters, no copy: the text must live until the write has returned.
std::span<const std::uint8_t> AsBytes(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t *>(text.data()), text.size()};
}

std::string Text(unsigned id) { return Texts().text(id); }

} // namespace

// An unknown id gives 0, which StartTimer takes as "do not start".
int TimerPeriodMs(int id)
{
    switch (id) {
    case kReplyTimer: return 3000;
    case kLongReplyTimer: return 20000;
    case kSleepTimer: return 6000;
    case kVersionTimer: return 2000;
    default: return 0;
    }
}

// "12345ABC" passes; "1234ABCD" fails at index 4, where a digit is still required. The empty
// string ReadDownloadPassword returns for an unusable entry fails on its length, so OnStart
// refuses it.
bool IsWellFormedPassword(std::string_view password)
{
    if (password.size() != 8)
        return false;
    for (std::size_t i = 0; i < 8; ++i) {
        const unsigned char c = static_cast<unsigned char>(password[i]);
        if (i < 5 ? !(c >= '0' && c <= '9') : !(c >= 'A' && c <= 'Z'))
            return false;
    }
    return true;
}

SerialDownload::SerialDownload(DownloadHost &host, CChangeToBinary &binaryImage, CChangeToIntel &textImage)
    : m_host(host), m_binaryImage(binaryImage), m_textImage(textImage)
{
}

// The frame built here is both sent in state 5 and compared with the PABX's echo, so it must not
// change while that answer is awaited.
void SerialDownload::SetDataSettings(std::string_view settingsText) { m_dataRateFrame = download::DataRateFrame(settingsText); }

// Values out of range fall back to the default instead of being clamped. The frame takes 3 of the
// setting's bytes: 4 leaves blocks of one character, 3 would leave none.
void SerialDownload::SetBlockSetting(std::uint32_t setting)
{
    // The text frame (STX, '3', block, ETX) must fit the 1024-byte frame buffer with
    // the block's terminating zero, and a block must hold at least one character.
    m_blockSetting = setting > kDefaultBlockSetting || setting <= 3 ? kDefaultBlockSetting : setting;
}

// The login frame carries the password, so text for the trace or the debug area passes through
// here first. A new output line must do the same.
std::string SerialDownload::Masked(std::string_view text) const { return MaskPassword(text, m_password); }

void SerialDownload::TraceLine(std::string_view text) { m_host.Trace(Masked(text)); }

void SerialDownload::StartTimer(int id)
{
    if (const int period = TimerPeriodMs(id))
        m_host.SetTimer(id, period);
}

void SerialDownload::StopTimer()
{
    for (int id : kAllTimers)
        m_host.KillTimer(id);
}

void SerialDownload::ShowValues() { m_host.ShowValues(m_progress, m_timeouts, m_naks); }

// Discards up to kCapacity bytes waiting at the port, so that an old answer is not taken for part
// of the version reply. Read never waits, so this returns at once on a quiet line.
void SerialDownload::DrainInput()
{
    std::array<std::uint8_t, ReceiveBuffer::kCapacity> dropped;
    m_host.Read(dropped);
}

// Bytes gather in m_received across notifications until they hold a frame. Until then the running
// timer is left alone, since only HandleFrame stops it; an answer that stays incomplete therefore
// still ends in a timeout.
void SerialDownload::OnCommNotify(std::int64_t lParam)
{
    if (lParam != 1)
        return;
    std::array<std::uint8_t, ReceiveBuffer::kCapacity> bytes;
    const int n = m_host.Read(bytes);
    if (n <= 0)
        return;
    m_received.Append(std::span(bytes.data(), static_cast<std::size_t>(n)));
    TraceLine("Received -> " + m_received.Text());
    // Copied before TakeFrame changes the buffer, because the debug line shows the text up to and
    // including the frame.
    const std::string through = m_received.TextThroughFrame();
    auto frame = m_received.TakeFrame();
    if (!frame)
        return;
    if (m_debug) {
        m_host.DebugLine(Masked("Received: " + DebugText(through, true)));
        TraceLine("Received -> " + DebugText(through, true));
    }
    HandleFrame(*frame);
}

// Timeout and sleep enter the state machine as special input texts, so each state handles them
// beside the real answers. The version timer is no timeout: it ends the time given to the reply to
// collect.
void SerialDownload::OnTimer(int id)
{
    switch (id) {
    case kReplyTimer:
    case kLongReplyTimer: HandleFrame(kTimeoutInput); break;
    case kSleepTimer: HandleFrame(kSleepInput); break;
    case kVersionTimer: EvaluateVersionReply(); break;
    default: break;
    }
}

// firstCounts means the caller has already traced the first attempt, as Send does. Yes starts
// another full round, without a limit. On false the host has already been reset, so the caller
// must not start a timer for the lost frame.
bool SerialDownload::WriteWithRepeats(std::span<const std::uint8_t> bytes, std::string_view shown, bool firstCounts)
{
    // Four attempts, or the first and four further ones, then the user decides.
    const int attempts = firstCounts ? 4 : 5;
    while (true) {
        for (int attempt = 0; attempt < attempts; ++attempt) {
            if (attempt > 0 || !firstCounts)
                TraceLine(std::string(attempt == 0 ? "Send -> " : "Send again -> ") + std::string(shown));
            if (m_host.Write(bytes) != 0)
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

bool SerialDownload::SendFrame(std::string_view text)
{
    if (!WriteWithRepeats(AsBytes(text), text, false))
        return false;
    // The length limit keeps image blocks of ordinary size out of the debug area: 24 characters
    // are still shown, 25 are not.
    if (m_debug && text.size() < 25)
        m_host.DebugLine(Masked("Send: " + DebugText(text, false)));
    return true;
}

bool SerialDownload::Send(std::span<const std::uint8_t> bytes)
{
    const std::string_view asText(reinterpret_cast<const char *>(bytes.data()), bytes.size());
    TraceLine("Send -> " + std::string(asText));
    if (!WriteWithRepeats(bytes, asText, true))
        return false;
    if (m_debug && bytes.size() < 20)
        m_host.DebugLine(Masked("Send: " + std::string(asText)));
    return true;
}

// Sends the block at m_blockIndex without advancing it, so a call after a NAK repeats the same
// block. With no block left it returns 0, having sent nothing and started no timer.
int SerialDownload::SendData()
{
    const std::uint32_t n = m_textImage.GetBlock(std::span(m_frameBuffer).subspan(2), m_blockIndex);
    if (n == 0)
        return 0;
    // Counts the blocks before this one: index 50 of 200 shows 25, and the last, 199, shows 99.5.
    // End sets the full 100. The test avoids a division by zero when there are no blocks.
    m_progress = m_blockCount ? static_cast<float>(m_blockIndex) / static_cast<float>(m_blockCount) * 100.0f : 0.0f;
    if (m_blockIndex != 0 && m_blockIndex % 10 == 0)
        m_host.StepProgress();
    ShowValues();
    SendFrame(TextBlockFrame(std::string_view(reinterpret_cast<const char *>(m_frameBuffer.data() + 2), n)));
    StartTimer(kReplyTimer);
    return 1;
}

int SerialDownload::SendBinaryBlock()
{
    const std::uint32_t n = m_binaryImage.GetBlock(std::span(m_frameBuffer).subspan(6), m_blockIndex);
    if (n == 0)
        return 0;
    m_progress = m_blockCount ? static_cast<float>(m_blockIndex) / static_cast<float>(m_blockCount) * 100.0f : 0.0f;
    // The cast cuts the fraction off, so 99.5 appears as 99 in the title.
    m_host.ShowTitlePercent(static_cast<int>(m_progress));
    if (m_blockIndex != 0 && m_blockIndex % 10 == 0)
        m_host.StepProgress();
    ShowValues();
    Send(BinaryBlockFrame(std::span(m_frameBuffer).subspan(6, n)));
    StartTimer(kReplyTimer);
    return 1;
}

// m_binary comes from the PABX's version reply, not from a start option, and is fixed before the
// login.
int SerialDownload::SendBlock() { return m_binary ? SendBinaryBlock() : SendData(); }

// A result other than 0 means the user has been told and the host reset; callers must then leave
// timers and values as they are.
int SerialDownload::CheckRetryLimits()
{
    const int passed = RetryLimitPassed(m_timeouts, m_naks);
    if (passed != 0) {
        TellRetryLimit(passed, m_host.Prompter(), Texts());
        m_host.ResetValuesAndDialog();
    }
    return passed;
}

// Nothing is sent again on a timeout: the timer is only restarted, which gives the PABX another
// period to answer. Repeating a frame is left to the NAK branches.
void SerialDownload::CountTimeout(int restartTimer)
{
    ++m_timeouts;
    if (CheckRetryLimits() != 0)
        return;
    ShowValues();
    StartTimer(restartTimer);
}

// True allows the caller to repeat its last frame. The count runs on through the states up to the
// erase and is cleared there and with each acknowledged block, so during the data phase the limit
// applies to a single block.
bool SerialDownload::CountNak()
{
    ++m_naks;
    if (CheckRetryLimits() != 0)
        return false;
    ShowValues();
    return true;
}

void SerialDownload::Error(std::string_view frame)
{
    TraceLine("State " + std::to_string(m_state) + " -> " + std::string(frame));
    // Stopped before the message box, because the event loop keeps running under it and a timer
    // could otherwise enter HandleFrame again.
    StopTimer();
    m_host.Prompter().Ask(Text(kTextWrongAnswer), ui::Buttons::Ok, ui::Severity::Error, Text(kTextProtocolError));
    m_host.ResetValuesAndDialog();
}

void SerialDownload::HandleFrame(std::string_view frame)
{
    // Every input ends the current wait, so a branch that expects a further answer has to start
    // its own timer.
    StopTimer();
    const bool timeout = frame == kTimeoutInput, sleep = frame == kSleepInput;
    const bool ack = frame == AckFrame(), nak = frame == NakFrame();
    switch (m_state) {
    case 0:
        TraceLine("State 0 -> " + std::string(frame));
        if (frame == LoginReply()) {
            StartTimer(kLongReplyTimer);
            m_state = 4;
        } else if (timeout) {
            CountTimeout(kReplyTimer);
        } else if (nak) {
            if (CountNak() && SendFrame(LoginFrame(m_password)))
                StartTimer(kReplyTimer);
        } else {
            Error(frame);
        }
        return;
    case 4:
        TraceLine("State 4 -> " + std::string(frame));
        if (frame == ReadyLine()) {
            // Set before sending: if the write is given up, the host resets the core to state 0,
            // and an assignment after SendFrame would overwrite that.
            m_state = 5;
            if (SendFrame(m_dataRateFrame))
                StartTimer(kReplyTimer);
        } else if (timeout) {
            CountTimeout(kLongReplyTimer);
        } else {
            Error(frame);
        }
        return;
    case 5:
        TraceLine("State 5 -> " + std::string(frame));
        if (frame == m_dataRateFrame) {
            // The echo is not followed by a frame at once; the port changes its rate only when
            // this timer delivers the sleep input.
            StartTimer(kSleepTimer);
        } else if (sleep) {
            m_host.ReopenPort(PortSettings::Data);
            // A binary image needs its range frame first, so its start frame is answered in state
            // 7. For a text image state 1 takes that answer directly.
            m_state = m_binary ? 7 : 1;
            if (SendFrame(StartFrame()))
                StartTimer(kReplyTimer);
        } else if (timeout) {
            CountTimeout(kReplyTimer);
        } else if (nak) {
            if (CountNak() && SendFrame(m_dataRateFrame))
                StartTimer(kReplyTimer);
        } else {
            Error(frame);
        }
        return;
    case 7:
        TraceLine("State 7 -> " + std::string(frame));
        if (ack) {
            // Set as soon as the start frame is acknowledged, before any erase frame goes out. End
            // reads it to decide on the closing restart frame.
            m_eraseStarted = true;
            m_state = 1;
            if (SendFrame(RangeFrame(m_binaryImage.m_strChecksum)))
                StartTimer(kReplyTimer);
        } else if (nak) {
            if (CountNak() && SendFrame(StartFrame()))
                StartTimer(kReplyTimer);
        } else if (timeout) {
            CountTimeout(kReplyTimer);
        } else {
            Error(frame);
        }
        return;
    case 1:
        TraceLine("State 1 -> " + std::string(frame));
        if (ack) {
            m_eraseStarted = true;
            m_state = 2;
            // Written before the erase frame, so that a break right after sending cannot leave an
            // erased flash without the marker.
            m_host.WriteActiveMarker(1);
            if (!SendFrame(EraseFrame()))
                return;
            m_host.ShowStatus(Text(kTextErasing));
            StartTimer(kLongReplyTimer);
        } else if (nak) {
            // State 1 is reached by two ways, so the frame to repeat is the one that led here:
            // range for binary, start for text.
            if (CountNak() && SendFrame(m_binary ? RangeFrame(m_binaryImage.m_strChecksum) : StartFrame()))
                StartTimer(kReplyTimer);
        } else if (timeout) {
            CountTimeout(kReplyTimer);
        } else {
            Error(frame);
        }
        return;
    case 2:
        TraceLine("State 2 -> " + std::string(frame));
        if (frame == ErasedFrame()) {
            m_host.ShowStatus(Text(kTextDownloadStarted));
            m_timeouts = m_naks = 0;
            m_state = 3;
            SendBlock();
        } else if (nak) {
            if (CountNak() && SendFrame(EraseFrame()))
                StartTimer(kLongReplyTimer);
        } else if (timeout) {
            CountTimeout(kReplyTimer);
        } else {
            Error(frame);
        }
        return;
    case 3:
        TraceLine("State 3 -> " + std::string(frame));
        if (ack) {
            m_timeouts = m_naks = 0;
            // The index moves only on an ACK; this is what makes the NAK branch below send the
            // same block again.
            ++m_blockIndex;
            SendBlock(); // none left: the PABX answers the last block with EOT
        } else if (nak) {
            if (CountNak())
                SendBlock();
        } else if (frame == EotFrame()) {
            m_state = 6;
            if (SendFrame(RestartFrame()))
                StartTimer(kReplyTimer);
        } else if (timeout) {
            CountTimeout(kReplyTimer);
        } else {
            Error(frame);
        }
        return;
    case 6:
        TraceLine("State 6 -> " + std::string(frame));
        if (ack) {
            End();
        } else if (nak) {
            if (CountNak() && SendFrame(RestartFrame()))
                StartTimer(kReplyTimer);
        } else if (timeout) {
            CountTimeout(kReplyTimer);
        } else {
            Error(frame);
        }
        return;
    default:
        TraceLine("State 'default' -> " + std::string(frame));
        Error(frame);
        return;
    }
}

// Drains before sending, as the other order could throw away the start of the reply.
// EvaluateVersionReply also calls it to ask again.
void SerialDownload::RequestVersion()
{
    TraceLine("RequestVersion()");
    DrainInput();
    if (SendFrame(VersionRequest()))
        StartTimer(kVersionTimer);
}

void SerialDownload::EvaluateVersionReply()
{
    TraceLine("EvaluateVersionReply()");
    StopTimer();
    const std::string reply = m_received.Text();
    m_received.Clear();
    if (IsRefusedVersionReply(reply)) {
        // A refused reply counts as a timeout, so repeated refusals end at the retry limit instead
        // of asking forever.
        ++m_timeouts;
        if (CheckRetryLimits() != 0)
            return;
        ShowValues();
        RequestVersion();
        return;
    }
    m_reply = ReadVersionReply(reply);
    // Checked before the login, so an image for another model stops here with nothing erased.
    if (!ModelMatches(m_file.model, m_reply)) {
        m_host.Prompter().Ask(Text(kTextWrongAnswer), ui::Buttons::Ok, ui::Severity::Warning, Text(kTextProtocolError));
        m_host.ResetValuesAndDialog();
        return;
    }
    m_binary = m_reply.binary;
    // Needs m_binary from the line above, and sets the block count that the progress range and the
    // percentages are based on.
    m_blockCount = m_binary ? m_binaryImage.SetBlockSize(kBinaryBlockSize) : m_textImage.SetBlockSize(m_blockSetting - 3);
    // One step stands for ten blocks: 205 blocks give a range of 20, and the steps come at indexes
    // 10, 20 up to 200.
    m_host.SetProgressRange(static_cast<int>(m_blockCount / 10));
    m_host.SetProgressPosition(0);
    m_host.ShowPabxVersion(m_reply.shownVersion, m_reply.date);

    const std::string question = Text(kTextOverwrite) + "\nDatei \t\tV" + m_file.version + "  " + m_file.date +
                                 "\nTK-Anlage \tV" + m_reply.shownVersion + "  " + m_reply.date;
    if (m_host.Prompter().Ask(question, ui::Buttons::YesNo, ui::Severity::Question, Text(kTextVersionCheck)) ==
        ui::Answer::Yes)
        OnStart();
    else
        m_host.ResetValuesAndDialog();
}

void SerialDownload::OnStart()
{
    TraceLine("OnStart()");
    StopTimer();
    if (!IsWellFormedPassword(m_password)) {
        // No login without the password the installation stored.
        m_host.Prompter().Ask(Text(kTextNoPassword), ui::Buttons::Ok, ui::Severity::Error, Text(kTextNoPasswordCaption));
        m_host.ResetValuesAndDialog();
        return;
    }
    m_host.ShowStatus(Text(kTextDownloadStarted));
    m_state = 0;
    if (SendFrame(LoginFrame(m_password)))
        StartTimer(kReplyTimer);
}

void SerialDownload::End()
{
    TraceLine("End()");
    m_progress = 100;
    m_host.ShowTitlePercent(100);
    ShowValues();
    // Cleared only now that the restart is acknowledged, and before the message box, so the marker
    // does not wait for the user to close it.
    m_host.WriteActiveMarker(0);
    m_host.Prompter().Ask(Text(kTextSuccess), ui::Buttons::Ok, ui::Severity::Information, Text(kTextSuccessCaption));
    if (m_host.PortOpen() && m_eraseStarted) {
        // Goes to the port before the line settings change back to those of the login.
        SendFrame(RestartFrame());
        m_host.ApplyPortSettings(PortSettings::Login);
        m_eraseStarted = false;
    }
    m_host.CloseImageFile();
    m_host.SetProgressPosition(0);
    m_received.Clear();
    // Back to the first block, while the images and the block count stay; ResetProtocol drops
    // these as well.
    m_blockIndex = 0;
    m_state = 0;
    m_timeouts = m_naks = 0;
    m_progress = 0;
    m_host.ShowTitlePercent(0);
    StopTimer();
    ShowValues();
}

// Clears the images too, so another download needs them loaded again; password, data rate frame
// and block setting stay. It calls the host only to stop timers, so the host can use it within its
// own reset without a loop.
void SerialDownload::ResetProtocol()
{
    StopTimer();
    m_state = 0;
    m_blockIndex = 0;
    m_blockCount = 0;
    m_timeouts = m_naks = 0;
    m_progress = 0;
    m_eraseStarted = false;
    m_received.Clear();
    m_reply = {};
    m_binaryImage.Clear();
    m_textImage.Clear();
}

} // namespace serialflash
