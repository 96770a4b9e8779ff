/*
 * Conducts the read-out dialogue with the PABX: it opens the link, waits for the connection, sends
 * a start message, stores and acknowledges records, sends an end message and starts again when the
 * end response reports more pending. Ticks drive the opening and the timeouts, notifications drive
 * the reading, and Handle passes each parsed packet to the handler for its type if the state
 * allows it. m_boxOpen holds back ticks and reading during a message box, m_ended lets the run end
 * only once, and m_run decides whether TakeResult delivers the list.
 */
#include "charges/readout/read_out_core.h"

#include "charges/readout/charge_message.h"
#include "charges/records/charge_strings.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace charges::readout {

namespace {

constexpr unsigned kTextCancelQuestion = 44431;
constexpr unsigned kTextLost = 44433;
constexpr unsigned kTextNothingStored = 44434;
constexpr unsigned kTextTransferError = 44435;
constexpr unsigned kTextNoAnswer = 44436;
constexpr unsigned kTextBadFormat = 44437;
constexpr unsigned kTextNoSumCounters = 44451;
constexpr unsigned kTextOpenFailed = 44452;

constexpr int kFormatText = 1;
constexpr int kFormatSumCounters = 3;
constexpr int kFormatExtended = 4;
// Both bounds apply to the whole message, not to the record value inside it.
constexpr std::size_t kMinRecordMessage = 6;
constexpr std::size_t kMaxRecordMessage = 128;

constexpr const char *kTraceTag = "CDlg_ReadOut";

} // namespace

ReadOutCore::ReadOutCore(ReadOutLink &link, ReadOutView &view, ui::Prompter &prompter, Setup setup,
                         protocol::LayerTrace &trace)
    : m_link(link), m_view(view), m_prompter(prompter), m_trace(trace), m_setup(setup),
      m_format(setup.sumCounters ? kFormatSumCounters : kFormatText), m_records(std::make_unique<CChargeRecList>())
{
    // The list owns what it accepts, which is why OnRecord releases its own pointer after a
    // successful Append.
    m_records->SetOwning(true);
}

// Only the counters and the state are set back; m_run, m_ended and the record list are not, so a
// core serves a single run.
void ReadOutCore::Start()
{
    m_state = ReadOutState::Open;
    m_ticks = m_expected = m_received = m_lostTotal = m_rejected = 0;
    m_view.StartTimer();
}

// Shows a box with the text for textId, unless the caller passes a finished text, as End() does
// for the lost count.
ui::Answer ReadOutCore::Box(unsigned textId, ui::Buttons buttons, ui::Severity severity, unsigned captionId,
                            std::string text)
{
    const platform::StringTable &texts = ChargeTexts();
    if (text.empty())
        text = texts.text(textId);
    m_boxOpen = true;
    const ui::Answer answer = m_prompter.Ask(text, buttons, severity, texts.text(captionId));
    // Packets that came in during the box were left unread; the posted notification gets the
    // receive loop going again once control is back in the event loop, when m_boxOpen is already
    // false.
    m_view.PostNotify();
    m_boxOpen = false;
    return answer;
}

// After 3 received records m_run stays true and the caller still gets them; after none it becomes
// false and TakeResult returns nullptr.
void ReadOutCore::DropRunWithoutRecords()
{
    if (m_received == 0)
        m_run = false;
}

void ReadOutCore::OnTimer()
{
    // Ticks during a box are not counted, so a user who is slow to answer does not use up the
    // timeout.
    if (m_boxOpen || m_ended)
        return;
    ++m_ticks;
    // 50 ticks of 100 ms make 5 seconds. A usable start response and each stored record set the
    // count back to 0, so the limit applies to silence and not to the whole run. WaitConnect has
    // its own, longer limit.
    const bool timedOut = m_ticks >= kTimeoutTicks;
    switch (m_state) {
    case ReadOutState::Open: {
        // With the timer stopped no further tick can begin a second Open while this one is under
        // way.
        m_view.StopTimer();
        m_view.SetWaitCursor(true);
        const bool opened = m_link.Open();
        m_view.SetWaitCursor(false);
        if (!opened)
            return FailOpen();
        // m_run is false here if the user cancelled during Open. End() does not close the link in
        // the Open state, so it has to be closed here.
        if (!m_run) {
            m_link.Close();
            return;
        }
        m_state = ReadOutState::WaitConnect;
        m_ticks = 0;
        m_view.StartTimer();
        return;
    }
    case ReadOutState::WaitConnect:
        if (m_link.Connected()) {
            m_state = ReadOutState::Start;
            SendStart();
            m_ticks = 0;
            m_view.StartTimer();
        } else if (m_wentDown || m_ticks >= kConnectTicks) {
            FailOpen();
        }
        return;
    case ReadOutState::Start:
        if (timedOut) {
            m_view.StopTimer();
            Box(kTextNoAnswer, ui::Buttons::Ok, ui::Severity::Warning, kTextError);
            m_run = false;
            End();
        }
        return;
    case ReadOutState::Records:
    case ReadOutState::StartAgain:
        if (timedOut)
            TimeOut(true);
        return;
    case ReadOutState::EndSent:
        if (timedOut)
            TimeOut(false);
        return;
    }
}

// sendEnd is false when the end message has already gone out and its response is what failed to
// come, so it is not sent twice.
void ReadOutCore::TimeOut(bool sendEnd)
{
    m_view.StopTimer();
    if (sendEnd) {
        SendEnd();
        m_state = ReadOutState::EndSent;
    }
    Box(kTextNoAnswer, ui::Buttons::Ok, ui::Severity::Warning, kTextError);
    DropRunWithoutRecords();
    End();
}

void ReadOutCore::FailOpen()
{
    m_view.StopTimer();
    // After a cancel m_run is already false, and the user is not told of a failed open as well.
    if (m_run)
        Box(kTextOpenFailed, ui::Buttons::Ok, ui::Severity::Warning, kTextError);
    m_run = false;
    End();
}

void ReadOutCore::OnNotify(std::uint64_t wParam, std::int64_t lParam)
{
    if (m_ended)
        return;
    // The layer gets the notification even while a box is open, so its state keeps up. A lost
    // connection is remembered only while waiting for it; in later states the tick timeout ends a
    // run that has gone silent.
    if (m_link.Notify(wParam, lParam) && m_state == ReadOutState::WaitConnect)
        m_wentDown = true;
    // A connection that went down while a box was up ends the wait once the box is closed.
    if (m_wentDown && m_state == ReadOutState::WaitConnect && !m_boxOpen)
        return FailOpen();
    ReceiveLoop();
}

// Reads until nothing waits, a box opens, the run ends or Handle asks to stop. A negative read
// result counts as an empty packet.
void ReadOutCore::ReceiveLoop()
{
    std::array<std::uint8_t, kPacketSize> buffer{};
    while (!m_boxOpen && !m_ended) {
        const int read = m_link.Read(buffer.data(), static_cast<std::uint32_t>(buffer.size()));
        std::span<const std::uint8_t> packet(buffer.data(), static_cast<std::size_t>(std::max(read, 0)));
        if (m_setup.serviceMedium) {
            // The first byte is dropped on this medium, so a packet needs at least 2 bytes to
            // leave something to parse.
            if (packet.size() < 2)
                return;
            packet = packet.subspan(1);
        } else if (packet.empty()) {
            return;
        }
        if (!Handle(packet))
            return;
    }
}

bool ReadOutCore::Handle(std::span<const std::uint8_t> bytes)
{
    const auto message = MessageView::Parse(bytes);
    if (!message) {
        m_view.StopTimer();
        Box(kTextTransferError, ui::Buttons::Ok, ui::Severity::Warning, kTextError);
        m_view.StartTimer();
        // Stopping here loses nothing that still waits: closing the box has posted a notification,
        // which starts the loop again.
        return false;
    }
    switch (message->Type()) {
    case kMsgStartResponse:
        if (m_state == ReadOutState::Start || m_state == ReadOutState::StartAgain)
            OnStartResponse(*message);
        break;
    case kMsgRecord:
        // Records are still taken after the end message was sent, because some may already have
        // been on their way.
        if (m_state == ReadOutState::Records || m_state == ReadOutState::EndSent)
            OnRecord(*message);
        break;
    case kMsgEndResponse:
        if (m_state == ReadOutState::EndSent)
            OnEndResponse(*message);
        break;
    default:
        break;
    }
    return !m_ended;
}

void ReadOutCore::OnStartResponse(const MessageView &message)
{
    const int previous = m_format;
    const int format = message.Number(kTagFormat);
    const int count = message.Number(kTagCount);
    const int lost = message.Number(kTagLost);
    // A negative format or count makes the response unusable, while a negative lost value is
    // simply not added to the total.
    if (!message.StatusValid() || format < 0 || count < 0) {
        m_view.StopTimer();
        Box(kTextTransferError, ui::Buttons::Ok, ui::Severity::Warning, kTextError);
        // Records already acknowledged are gone from the PABX: they stay the caller's.
        DropRunWithoutRecords();
        m_state = ReadOutState::EndSent;
        return End();
    }
    if (format < kFormatText || format > kFormatExtended) {
        m_view.StopTimer();
        SendEnd();
        Box(kTextBadFormat, ui::Buttons::Ok, ui::Severity::Warning, kTextError);
        // In StartAgain the run is kept, since an earlier round may have delivered records that
        // the caller should get.
        if (m_state == ReadOutState::Start)
            m_run = false;
        m_state = ReadOutState::EndSent;
        return End();
    }
    // The PABX's choice replaces the requested format: OnRecord decodes by it, and SendStart uses
    // it if another round follows.
    m_format = format;
    if (format == kFormatText && previous == kFormatSumCounters)
        Box(kTextNoSumCounters, ui::Buttons::Ok, ui::Severity::Information, kTextInformation);
    // m_received runs on over all rounds, so the target must include it: 40 records already read
    // and a count of 10 give 50.
    m_expected = m_received + count;
    m_view.ShowExpected(m_expected);
    if (lost > 0)
        m_lostTotal += lost;
    m_state = ReadOutState::Records;
    m_ticks = 0;
    // With nothing announced no record would ever trigger the end message in OnRecord, so it is
    // sent at once.
    if (count == 0) {
        m_view.StopTimer();
        SendEnd();
        m_state = ReadOutState::EndSent;
        // The end response is waited for as long as any other answer.
        m_view.StartTimer();
    }
}

// A record is acknowledged as taken only after the list has accepted it. If decoding or appending
// fails, the rejecting answer goes out instead and m_received stays as it was.
void ReadOutCore::OnRecord(const MessageView &message)
{
    m_view.StopTimer();
    const auto value = message.Element(kTagRecord);
    const std::size_t size = message.Whole().size();
    if (size < kMinRecordMessage || size > kMaxRecordMessage || !value || value->empty()) {
        Box(kTextTransferError, ui::Buttons::Ok, ui::Severity::Warning, kTextError);
        m_view.StartTimer();
        return;
    }
    const std::size_t length = std::min(value->size(), kMaxValue);
    std::vector<char> data(value->begin(), value->begin() + static_cast<std::ptrdiff_t>(length));
    // The decode for the text format is not given the length, so the data is closed with a NUL;
    // length does not include it.
    data.push_back('\0');

    auto record = std::make_unique<CChargeRec>();
    record->index = -1;
    bool decoded = false;
    if (m_format == kFormatText)
        decoded = record->Decode(data.data(), 0);
    else if (m_format != kFormatExtended)
        decoded = record->Decode(static_cast<const char *>(data.data()), length);
    // This is the regular way for the extended format and the second try for the others. It begins
    // with a fresh record, so that no field filled by the failed attempt remains.
    if (!decoded) {
        record = std::make_unique<CChargeRec>();
        record->index = -1;
        decoded = record->DecodeExtended(data.data(), length);
    }
    // If Append refuses, the unique_ptr still holds the record and frees it; release() must
    // therefore come only after success.
    if (decoded && m_records->Append(record.get())) {
        record.release();
        m_ticks = 0;
        ++m_received;
        m_view.ShowReceived(m_received);
        // The check avoids a division by zero. 7 of 40 records give 700 / 40 = 17 percent, and
        // records beyond the announced number stay at 100.
        if (m_expected > 0)
            m_view.ShowProgress(std::min(100, m_received * 100 / m_expected));
        Send(AcknowledgeMessage(message.Sub(), kAckTaken));
        // The change to EndSent ensures that records arriving later are acknowledged without a
        // second end message.
        if (m_state == ReadOutState::Records && m_received == m_expected) {
            SendEnd();
            m_state = ReadOutState::EndSent;
        }
    } else {
        ++m_rejected;
        char line[80];
        std::snprintf(line, sizeof line, "OnReceive() record not decoded, rejected: %d", m_rejected);
        m_trace.Line(kTraceTag, line);
        Send(AcknowledgeMessage(message.Sub(), kAckRejected));
        Box(kTextTransferError, ui::Buttons::Ok, ui::Severity::Warning, kTextError);
    }
    // Starting the timer after the run has ended would undo the stop made by End().
    if (!m_ended)
        m_view.StartTimer();
}

void ReadOutCore::OnEndResponse(const MessageView &message)
{
    const int pending = message.Number(kTagCount);
    const int lost = message.Number(kTagLost);
    // m_run is left alone here, so records taken before the unusable response still reach the
    // caller.
    if (!message.StatusValid() || pending < 0) {
        m_view.StopTimer();
        Box(kTextTransferError, ui::Buttons::Ok, ui::Severity::Warning, kTextError);
        return End();
    }
    if (lost > 0)
        m_lostTotal += lost;
    // More records wait in the PABX: a new start message opens another round, which adds to the
    // same list and counters.
    if (pending > 0) {
        m_view.StopTimer();
        SendStart();
        m_state = ReadOutState::StartAgain;
        m_view.StartTimer();
        return;
    }
    End();
}

void ReadOutCore::OnCancel()
{
    if (m_ended)
        return;
    if (Box(kTextCancelQuestion, ui::Buttons::YesNo, ui::Severity::Question, kTextInformation) != ui::Answer::Yes)
        return;
    // The run may have ended while the question was on screen, so this is checked again before
    // anything is sent.
    if (m_ended)
        return;
    // An end message is due only if a start message has gone out and no end message has followed
    // it yet.
    if (m_state == ReadOutState::Start || m_state == ReadOutState::Records || m_state == ReadOutState::StartAgain) {
        SendEnd();
        m_state = ReadOutState::EndSent;
    }
    DropRunWithoutRecords();
    End();
}

// The packet is filled with the prefix value and then overwritten from index prefix on. On the
// service medium a 6-byte message becomes 7 bytes, with the prefix at index 0; otherwise it goes
// out unchanged. Anything beyond kPacketSize is cut off.
void ReadOutCore::Send(std::span<const std::uint8_t> message)
{
    const std::size_t prefix = m_setup.serviceMedium ? 1 : 0;
    const std::size_t length = std::min(prefix + message.size(), kPacketSize);
    std::vector<std::uint8_t> packet(length, kServicePrefix);
    for (std::size_t i = prefix; i < length; ++i)
        packet[i] = message[i - prefix];
    m_link.Write(packet);
}

void ReadOutCore::SendStart() { Send(StartMessage(m_format)); }

void ReadOutCore::SendEnd() { Send(EndMessage()); }

void ReadOutCore::End()
{
    if (m_ended)
        return;
    // Set before the boxes below, so that ticks, notifications and cancel clicks arriving
    // meanwhile return at once.
    m_ended = true;
    m_view.StopTimer();
    // In the Open state the open either failed or is still in progress, and OnTimer closes the
    // link in the second case.
    if (m_state != ReadOutState::Open)
        m_link.Close();
    if (m_lostTotal > 0) {
        // The placeholder is replaced by hand, so a table text without "%d" is shown as it stands.
        std::string text = ChargeTexts().text(kTextLost);
        if (const std::size_t at = text.find("%d"); at != std::string::npos)
            text.replace(at, 2, std::to_string(m_lostTotal));
        Box(kTextLost, ui::Buttons::Ok, ui::Severity::Warning, kTextInformation, std::move(text));
    }
    if (m_run && m_received == 0 && !m_setup.batchRead)
        Box(kTextNothingStored, ui::Buttons::Ok, ui::Severity::Information, kTextInformation);
    if (m_rejected > 0) {
        char line[80];
        std::snprintf(line, sizeof line, "OnOK() records rejected: %d", m_rejected);
        m_trace.Line(kTraceTag, line);
    }
    m_view.EndDialog();
}

// The list is moved out, so a second call returns nullptr and Records() must not be used after a
// successful one.
std::unique_ptr<CChargeRecList> ReadOutCore::TakeResult()
{
    if (!m_run || !m_records)
        return nullptr;
    m_records->UpdatePresence(0);
    return std::move(m_records);
}

} // namespace charges::readout
