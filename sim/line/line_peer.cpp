/*
 * Plays the PABX's end of the line as a state machine without I/O or a clock: the caller passes in
 * bytes and the time and fetches the output with takeOutput. It waits for the service request ESC
 * 'C' and answers it, then reads frames, brings the link up and passes blocks to the upper part.
 * Blocks to the PC queue up and go out one at a time, each held until it is acknowledged. The
 * caller must call onTime when nextDeadline is reached, or delayed answers, replies and
 * retransmissions go out late.
 */
#include "sim/line/line_peer.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace sim::line {
namespace {

constexpr std::int64_t kOwnStartDelayMs = 20;  // after the answer, so it is not read with it

// The first rate found in the text counts; "CTI 9600" gives 9600. No entry is contained in
// another, so 19200 can't be taken for 1200. A text without a known rate keeps the current one.
int rateOfAnswer(const std::string &line, int current)
{
    static constexpr std::array<std::pair<std::string_view, int>, 8> rates = {{
        {"1200", 1200}, {"2400", 2400}, {"4800", 4800}, {"9600", 9600},
        {"19200", 19200}, {"38400", 38400}, {"57600", 57600}, {"115200", 115200},
    }};
    for (const auto &[text, rate] : rates)
        if (line.find(text) != std::string::npos)
            return rate;
    return current;
}

} // namespace

LinePeer::LinePeer(LineOptions options, UpperPart &upper)
    : m_options(std::move(options)), m_upper(upper), m_rate(m_options.initialRate)
{
}

void LinePeer::emit(const Bytes &bytes)
{
    m_output.insert(m_output.end(), bytes.begin(), bytes.end());
}

Bytes LinePeer::takeOutput()
{
    Bytes out;
    out.swap(m_output);
    return out;
}

void LinePeer::onReceived(const std::uint8_t *bytes, std::size_t count, std::int64_t nowMs)
{
    if (!m_answered) {
        m_text.insert(m_text.end(), bytes, bytes + count);
        handleText(nowMs);
        return;
    }
    m_reader.push(bytes, count);
    while (auto frame = m_reader.next())
        handleFrame(*frame, nowMs);
    // Between frames the PABX still listens for a service request, and answers whenever one
    // comes: a PC whose control program ended without closing the link starts with one again.
    const Bytes noise = m_reader.takeNoise();
    // An ESC left from the last call is still in the text, so a request split over two reads is
    // found.
    m_text.insert(m_text.end(), noise.begin(), noise.end());
    // A U-DISC among the frames may have ended the link already, so the state is asked again.
    if (m_answered) {
        const Bytes request{0x1B, 0x43};
        if (std::search(m_text.begin(), m_text.end(), request.begin(), request.end()) == m_text.end()) {
            // Only a last ESC may still begin one.
            const bool escLast = !m_text.empty() && m_text.back() == 0x1B;
            m_text.assign(escLast ? 1 : 0, 0x1B);
            return;
        }
        endLink();
        // endLink has emptied the text, so the request is put back for handleText to find and
        // answer.
        m_text = request;
    }
    handleText(nowMs);
}

void LinePeer::handleText(std::int64_t nowMs)
{
    // Everything before an ESC 'C' is noise to the PABX; each request counts.
    for (;;) {
        auto esc = std::find(m_text.begin(), m_text.end(), std::uint8_t{0x1B});
        if (esc == m_text.end() || esc + 1 == m_text.end()) {
            // Everything goes except a last ESC, whose 'C' may come with the next bytes.
            m_text.erase(m_text.begin(), esc);
            return;
        }
        const bool request = *(esc + 1) == 0x43;
        // After an ESC without 'C' only the ESC is dropped, since the next byte may be the real
        // one: 1B 1B 43 is still a request.
        m_text.erase(m_text.begin(), esc + (request ? 2 : 1));
        if (!request)
            continue;
        ++m_counters.serviceRequests;
        // A request that comes while an answer is pending is counted but doesn't put the answer
        // off.
        if (m_options.neverAnswer || m_answerAt)
            continue;
        m_answerAt = nowMs + m_options.answerDelayMs;
        // Without a delay the answer is due at once. It clears the text, so the loop must end here
        // and what followed the request is lost.
        onTime(nowMs);
        if (m_answered)
            return;
    }
}

void LinePeer::onTime(std::int64_t nowMs)
{
    if (m_answerAt && nowMs >= *m_answerAt && !m_answered) {
        m_answerAt.reset();
        const std::string text = "\r\n" + m_options.answerLine + "\r\n";
        emit(Bytes(text.begin(), text.end()));
        m_rate = rateOfAnswer(m_options.answerLine, m_rate);
        m_answered = true;
        m_text.clear();
        if (m_options.startLinkItself)
            m_startAt = nowMs + kOwnStartDelayMs;
    }
    if (m_startAt && nowMs >= *m_startAt) {
        m_startAt.reset();
        emit(encodeShort(control::kUStart, 0));
    }
    if (m_retransmitAt && nowMs >= *m_retransmitAt && m_outstanding) {
        ++m_counters.retransmissions;
        transmitOutstanding(nowMs, true);
    }
    sendNext(nowMs);
}

std::optional<std::int64_t> LinePeer::nextDeadline() const
{
    std::optional<std::int64_t> next;
    std::optional<std::int64_t> held;
    // A queued block counts as a deadline only when it could be sent. Otherwise its past due time
    // would wake the caller again and again for nothing.
    if (m_linkUp && !m_outstanding && !m_queue.empty())
        held = m_queue.front().dueAt;
    for (const auto &t : {m_answerAt, m_startAt, m_retransmitAt, held})
        if (t && (!next || *t < *next))
            next = t;
    return next;
}

void LinePeer::handleFrame(const Frame &f, std::int64_t nowMs)
{
    switch (f.kind) {
    case Frame::U:
        if (f.control == control::kUStart) {
            ++m_counters.uStarts;
            emit(encodeShort(control::kUUA, 0));
        }
        if (f.control == control::kUStart || f.control == control::kUUA) {
            const bool wasUp = m_linkUp;
            m_vs = m_vr = 0;
            m_linkUp = true;
            if (m_outstanding) {  // a block caught by the restart goes again, numbered anew
                // It goes to the front to keep the order of the blocks. The counters are 0 by now,
                // so it is sent with number 0.
                m_queue.push_front(std::move(*m_outstanding));
                m_outstanding.reset();
                m_retransmitAt.reset();
            }
            // A restart of a link that is already up doesn't tell the upper part again.
            if (!wasUp)
                m_upper.onLinkUp([this, nowMs](std::uint8_t s, const Bytes &b) { sendBlock(s, b, nowMs); });
            sendNext(nowMs);
        } else if (f.control == control::kUDisc) {
            ++m_counters.uDiscs;
            emit(encodeShort(control::kUUA, 0));
            endLink();
        } else if (f.control == control::kUDM) {
            // Unlike after a U-DISC, the queue and the answered state stay, so a later U-START
            // goes on with the waiting blocks.
            m_linkUp = false;
        }
        break;
    case Frame::S:
        if (!m_linkUp)
            break;
        if (f.poll() && (f.address & 1)) {
            ++m_counters.polls;
            emit(encodeS(control::kRR & 0x0C, true, 0, m_vr));
        }
        // The acknowledgement comes before the test for REJ: a REJ that also confirms the block
        // leaves nothing to send again.
        acknowledge(f);
        if (f.sKind() == 0x08 && m_outstanding) {
            ++m_counters.rejects;
            transmitOutstanding(nowMs, true);
        }
        sendNext(nowMs);
        break;
    case Frame::I:
        if (!m_linkUp)
            break;
        acknowledge(f);
        // Only the expected number goes up to the upper part. A repeated block is counted and
        // still acknowledged below, since the PC may have missed the first acknowledgement.
        if (f.ns == m_vr) {
            m_vr = static_cast<std::uint8_t>((m_vr + 1) & 7);
            ++m_counters.blocksReceived;
            m_received.emplace_back(f.address, f.data);
            m_upper.onBlock(f.address, f.data, [this, nowMs](std::uint8_t s, const Bytes &b) {
                // The reply is only queued here, so that the acknowledgement below goes out before
                // it. The delay is asked for when the upper part replies, so it can depend on the
                // block.
                m_queue.push_back(Block{s, b, nowMs + m_upper.replyDelayMs()});
            });
        } else {
            ++m_counters.duplicates;
        }
        if (m_options.dropAcks > 0)
            --m_options.dropAcks;
        else
            emit(encodeS(0x00, false, 0, m_vr));
        sendNext(nowMs);
        break;
    }
}

void LinePeer::acknowledge(const Frame &f)
{
    // With one block out at a time, the only number that confirms it is the one after its own:
    // block 0 leaves m_vs at 1 and needs nr 1.
    if (m_outstanding && f.nr == m_vs) {
        m_outstanding.reset();
        m_retransmitAt.reset();
        ++m_counters.blocksAcknowledged;
    }
}

void LinePeer::sendBlock(std::uint8_t service, const Bytes &block, std::int64_t nowMs)
{
    m_queue.push_back(Block{service, block, nowMs});
    sendNext(nowMs);
}

void LinePeer::sendNext(std::int64_t nowMs)
{
    // Only the front block's due time is looked at, so a later block never overtakes a delayed
    // one.
    if (!m_linkUp || m_outstanding || m_queue.empty() || m_queue.front().dueAt > nowMs)
        return;
    m_outstanding = std::move(m_queue.front());
    m_queue.pop_front();
    m_vs = static_cast<std::uint8_t>((m_vs + 1) & 7);
    transmitOutstanding(nowMs, false);
}

void LinePeer::transmitOutstanding(std::int64_t nowMs, bool retransmission)
{
    // m_vs has already moved on, so the block's own number is one less, modulo 8: 0 gives 7.
    // Retransmissions therefore keep the same number.
    std::uint8_t ns = static_cast<std::uint8_t>((m_vs + 7) & 7);
    bool badCheck = false;
    // The wrong number is used for a first sending only, 3 instead of 0, and the resend carries
    // the right one. Spoiled checks can hit resends too: a count of 2 may spoil a block and its
    // repeat.
    if (!retransmission && m_options.outOfSequence > 0) {
        --m_options.outOfSequence;
        ns = static_cast<std::uint8_t>((ns + 3) & 7);
    } else if (m_options.corruptFrames > 0) {
        --m_options.corruptFrames;
        badCheck = true;
    }
    emit(encodeI(m_outstanding->service, ns, m_vr, m_outstanding->bytes, badCheck));
    // Each sending starts the wait anew, so an unanswered block is repeated without limit while
    // the link isn't ended.
    m_retransmitAt = nowMs + m_options.retransmitMs;
}

void LinePeer::endLink()
{
    // The PC ended the link: the line waits for the next service request, as after power-up.
    m_linkUp = false;
    // This sends the next bytes back to the search for a request. The sequence counters can stay,
    // as the next U-START sets them to 0.
    m_answered = false;
    m_answerAt.reset();
    m_startAt.reset();
    m_text.clear();
    m_reader.clear();
    m_outstanding.reset();
    m_retransmitAt.reset();
    m_queue.clear();
    m_rate = m_options.initialRate;
}

void LinePeer::disconnect()
{
    emit(encodeShort(control::kUDisc, 0));
    m_linkUp = false;
}

} // namespace sim::line
