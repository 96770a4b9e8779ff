/*
 * Plays the PABX's side of the download protocol without any I/O. Receive gathers bytes until a
 * version request or a whole frame is there, and HandleFrame turns each frame into writes, first
 * applying the faults asked for and then the command. Before the login only version requests and
 * the login itself get a useful answer; after it the frames announce a rate, start, carry data and
 * restart. Data goes to the flash image, which also decides when a block is answered with EOT
 * instead of ACK.
 */
#include "sim/download/download_peer.h"

#include <cstdio>
#include <cstdlib>

namespace sim::download {

namespace {

const char STX = 2, ETX = 3, EOT = 4, ACK = 6, NAK = 0x15;

std::string Frame(std::string_view body) { return std::string(1, STX) + std::string(body) + ETX; }

} // namespace

DownloadPeer::DownloadPeer(DownloadOptions options) : m_options(std::move(options)) {}

std::string DownloadPeer::VersionReply() const
{
    std::string model = m_options.model;
    if (model == "Q31/51") model = "Q31/51 S0 (2B+D)";
    if (model == "operator") model = "K-Lantor-QS550";
    const std::string date = !m_options.version.empty() && m_options.version[0] == '1' ? "01.02.98" : "15.03.99";
    std::string reply = "OK " + model + " V" + m_options.version + " -- " + date + " \n";
    if (!m_options.oemVersion.empty())
        reply += "OEM: V" + m_options.oemVersion + "\n";
    return reply;
}

// The order of the steps matters: the extra ACK goes behind, the noise in front, and only then is
// the whole cut in two, the second half 50 ms later. The noise contains an ETX, so a reader has to
// find the STX first.
std::vector<DownloadPeer::Write> DownloadPeer::Answer(std::string answer, int delayMs)
{
    if (m_options.twoInOne)
        answer += Frame(std::string(1, ACK));
    if (m_options.garbage)
        answer = "x\x03?" + answer;
    if (m_options.split && answer.size() > 1) {
        const std::size_t half = answer.size() / 2;
        return {{delayMs, answer.substr(0, half)}, {50, answer.substr(half)}};
    }
    return {{delayMs, answer}};
}

// May be called with any part of a frame or with several at once. What is incomplete stays in
// m_pending for the next call.
std::vector<DownloadPeer::Write> DownloadPeer::Receive(std::string_view bytes, const LineState &line)
{
    m_pending += bytes;
    std::vector<Write> writes;
    while (true) {
        if (!m_loggedIn) {
            // Before the login the version request comes as plain text.
            const std::size_t request = m_pending.find("*90\r");
            const std::size_t stx = m_pending.find(STX);
            // A request counts only ahead of the first STX; behind it the same characters belong
            // to a frame.
            if (request != std::string::npos && (stx == std::string::npos || request < stx)) {
                m_pending.erase(0, request + 4);
                const VersionFault fault =
                    m_versionRequests++ < m_options.versionFaultTimes ? m_options.versionFault : VersionFault::None;
                if (fault == VersionFault::Nok) writes.push_back({0, "NOK\r\n"});
                else if (fault == VersionFault::Invalid) writes.push_back({0, "*90 invalid\r\n"});
                else if (fault == VersionFault::None) writes.push_back({0, VersionReply()});
                continue;
            }
        }
        const std::size_t stx = m_pending.find(STX);
        if (stx == std::string::npos) {
            if (m_pending.size() > 4) m_pending.erase(0, m_pending.size() - 4); // a part of "*90\r" may stay
            return writes;
        }
        m_pending.erase(0, stx);
        std::size_t end;
        if (m_pending.size() >= 2 && m_pending[1] == ':') {
            if (m_pending.size() < 6) return writes;
            // Binary data may contain the ETX value, so the frame's end comes from its length
            // field, high byte first, which covers the whole frame. Bytes 01 08 mean 264: 6 of
            // header, 256 of data, the check byte and ETX.
            end = (static_cast<unsigned char>(m_pending[4]) << 8 | static_cast<unsigned char>(m_pending[5]));
            // A length of 0 would take nothing out of m_pending, and the loop would never end.
            if (end < 8) end = 8;
            if (m_pending.size() < end) return writes;
        } else {
            const std::size_t etx = m_pending.find(ETX);
            if (etx == std::string::npos) return writes;
            end = etx + 1;
            // If the CR has not arrived yet, it is dropped later with whatever precedes the next
            // STX.
            if (m_pending.size() > end && m_pending[end] == '\r') ++end; // the login's CR
        }
        const std::string frame = m_pending.substr(0, end);
        m_pending.erase(0, end);
        for (auto &w : HandleFrame(frame, line))
            writes.push_back(std::move(w));
    }
}

std::vector<DownloadPeer::Write> DownloadPeer::HandleFrame(const std::string &frame, const LineState &line)
{
    const int number = static_cast<int>(++m_frameNumber);
    // From here on frames are counted but not acted on, so a silent peer also stores no data.
    if (m_options.silentAfter > 0 && number >= m_options.silentAfter)
        return {};
    // With frame 2 to be NAKed twice, the counter falls back to 1 each time, the repeats are
    // number 2 again, and the third attempt goes through. A refused frame has no other effect.
    if (number == m_options.nakFrame && m_naksGiven < m_options.nakTimes) {
        ++m_naksGiven;
        --m_frameNumber; // the repeat is the same frame
        return Answer(Frame(std::string(1, NAK)));
    }
    if (number == m_options.eotAt)
        return Answer(Frame(std::string(1, EOT)));
    const std::string ack = Frame(std::string(1, ACK)), nak = Frame(std::string(1, NAK));
    const char command = frame.size() >= 2 ? frame[1] : 0;

    // The login and the start share the command '0'. A start is exactly STX, '0' and ETX, so
    // anything longer is taken as a login.
    if (command == '0' && frame.size() > 3) { // the login: STX '0' password ETX CR
        const std::string password = frame.substr(2, frame.find(ETX) - 2);
        if (m_options.password.empty() || password != m_options.password)
            return Answer(nak);
        m_loggedIn = true;
        auto writes = Answer(Frame("\n\rpassword ok \n\r"));
        // Added past Answer, so splitting and noise touch only the first of the two messages.
        writes.push_back({500, Frame("Ready for download")});
        return writes;
    }
    if (!m_loggedIn)
        return Answer(nak);
    switch (command) {
    case '9':
        // Drops STX, the command and ETX: a frame of 8 bytes leaves 5 digits, such as 19200. The
        // frame is echoed, and the rate is checked only at the start command.
        m_announcedBaud = std::atol(frame.substr(2, frame.size() - 3).c_str());
        return Answer(frame);
    case '0': // start: the PC must run at the announced rate by now
        if (line.baud != m_announcedBaud || line.stopBits != m_options.stopBits) {
            m_complaints.push_back("start at " + std::to_string(line.baud) + " baud, " + std::to_string(line.stopBits) +
                                   " stop bits; expected " + std::to_string(m_announcedBaud) + ", " +
                                   std::to_string(m_options.stopBits));
            return Answer(nak);
        }
        return Answer(ack);
    case ';': return Answer(ack);
    case '5': return Answer(Frame("6"), 200);
    case '3':
        TakeTextBlock(std::string_view(frame).substr(2, frame.size() - 3));
        return Answer(m_flash.EndSeen() ? Frame(std::string(1, EOT)) : ack);
    case ':':
        if (!TakeBinaryBlock(frame))
            return Answer(nak);
        return Answer(m_flash.Full() ? Frame(std::string(1, EOT)) : ack);
    case '4':
        m_restarted = true;
        return Answer(ack);
    default: return Answer(nak);
    }
}

bool DownloadPeer::TakeBinaryBlock(const std::string &frame)
{
    if (m_flash.TakeBinaryFrame(frame))
        return true;
    m_complaints.push_back("binary frame " + std::to_string(m_frameNumber) + " damaged");
    return false;
}

void DownloadPeer::TakeTextBlock(std::string_view text) { m_flash.TakeText(text, m_complaints); }

} // namespace sim::download
