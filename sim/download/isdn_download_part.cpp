/*
 * Plays the PABX's side of a download. A packet from the PC enters through Data(), which drops the
 * prefix, counts the frame and chooses the answer by the frame's second byte. Received content
 * collects in m_flash, whose state decides between ACK and EOT, and a 4 frame saves it when an
 * image path is set. Silence and the forced NAK are decided before a frame is acted on, so such a
 * frame leaves the flash as it was. The command line half fills the options that steer these
 * answers.
 */
#include "sim/download/isdn_download_part.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace sim::download {

namespace {

const char STX = 2, ETX = 3, EOT = 4, ACK = 6, NAK = 0x15;

std::string Frame(std::string_view body) { return std::string(1, STX) + std::string(body) + ETX; }

// The length is passed in rather than taken from body, so a caller can announce a count that does
// not match the bytes that follow.
sim::pabx::Bytes WithHeader(std::uint16_t length, const std::string &body)
{
    sim::pabx::Bytes packet(3 + body.size());
    packet[0] = 0x01;
    packet[1] = static_cast<std::uint8_t>(length >> 8);
    packet[2] = static_cast<std::uint8_t>(length & 0xFF);
    std::copy(body.begin(), body.end(), packet.begin() + 3);
    return packet;
}

} // namespace

std::string IsdnDownloadPart::ModelText() const
{
    if (m_options.model == "Q31/51") return "Q31/51 S0 (2B+D)";
    if (m_options.model == "operator") return "K-Lantor-QS550";
    return m_options.model;
}

sim::pabx::Bytes IsdnDownloadPart::Packet(const std::string &frame) const
{
    // Only the announced count grows; the bytes stay the same, so a 3-byte ACK frame goes out with
    // length 4. The manufacturer reply calls WithHeader directly and keeps its true length.
    const std::size_t length = frame.size() + (m_options.lyingLength ? 1 : 0);
    return WithHeader(static_cast<std::uint16_t>(length), frame);
}

std::vector<sim::pabx::Bytes> IsdnDownloadPart::Answer(const std::string &frame) { return {Packet(frame)}; }

std::vector<sim::pabx::Bytes> IsdnDownloadPart::Data(const sim::pabx::ServiceSession &, const sim::pabx::Bytes &data)
{
    if (data.size() == 1 && data[0] == 0x1A) {
        if (m_options.noManufacturerReply)
            return {};
        std::string text = "Dravo " + ModelText();
        if (!m_options.oemVersion.empty())
            text += " OEM: V" + m_options.oemVersion;
        // The PC reads this one as text and does not look at its header.
        return {WithHeader(static_cast<std::uint16_t>(text.size()), text)};
    }
    // Five bytes are the three of the prefix plus two of the frame, which makes frame[1] below
    // valid. Packets dropped here do not advance the frame number.
    if (data.size() < 5 || data[0] != 0xFE) {
        m_complaints.push_back("packet without its FE prefix");
        return {};
    }
    // The two prefix bytes after FE are not checked; text and binary frames are told apart by
    // frame[1] alone.
    const std::string frame(data.begin() + 3, data.end());
    const int number = static_cast<int>(++m_frameNumber);
    // With silentAfter 2, frame 1 is answered and from frame 2 on nothing is processed or
    // answered.
    if (m_options.silentAfter > 0 && number >= m_options.silentAfter)
        return {};
    if (number == m_options.nakFrame && m_naksGiven < m_options.nakTimes) {
        ++m_naksGiven;
        --m_frameNumber; // the repeat is the same frame
        return Answer(Frame(std::string(1, NAK)));
    }
    const std::string ack = Frame(std::string(1, ACK));
    switch (frame[1]) {
    case '0': return Answer(ack);
    case '1':
        // The bare digit goes out without STX and ETX, but still behind the 3-byte header.
        if (m_options.onlyVersionDigit)
            return Answer("2");
        return Answer(Frame("2OK " + ModelText() + " V" + m_options.version + " -- " +
                            (m_options.oemVersion.empty() ? "" : "OEM: V" + m_options.oemVersion + " ") +
                            "15.03.99   "));
    case ';': return Answer(ack);
    case '5': return Answer(Frame("6"));
    case '3':
        // Cuts STX and the 3 from the front and ETX from the end: a 10-byte frame hands on the 7
        // bytes from index 2.
        m_flash.TakeText(std::string_view(frame).substr(2, frame.size() - 3), m_complaints);
        return Answer(m_flash.EndSeen() ? Frame(std::string(1, EOT)) : ack);
    case ':':
        if (!m_flash.TakeBinaryFrame(frame)) {
            // Unlike after a forced NAK, the damaged frame keeps its number, so its repeat counts
            // as the next frame.
            m_complaints.push_back("binary frame " + std::to_string(number) + " damaged");
            return Answer(Frame(std::string(1, NAK)));
        }
        return Answer(m_flash.Full() ? Frame(std::string(1, EOT)) : ack);
    case '4':
        m_restarted = true;
        // A failed write is reported on stderr only; the PC still gets its ACK and Restarted() is
        // already true.
        if (!m_options.imagePath.empty() && !SaveFlashImage(m_options.imagePath, m_flash.Bytes()))
            std::fprintf(stderr, "pabxsim: cannot write %s\n", m_options.imagePath.c_str());
        return Answer(ack);
    default: return Answer(Frame(std::string(1, NAK)));
    }
}

const char *IsdnDownloadUsage()
{
    return "Download service (login of user id 2):\n"
           "--download-model NAME       K97n, K53v, K53wv, K31/51, Q31/51 or operator (K97n)\n"
           "--download-version V        the version in the version information (2.30)\n"
           "--download-oem V            both answers carry \"OEM: V\" and V\n"
           "--download-only-digit       the version information is just \"2\"\n"
           "--download-no-manufacturer  no answer to the manufacturer query\n"
           "--download-nak-frame K      NAK frame K (1 = the start) ...\n"
           "--download-nak-times N      ... N times\n"
           "--download-silent-after K   no answer from frame K on\n"
           "--download-lying-length     every length field claims one byte more than follows\n"
           "--download-image PATH       the flash image received is written there at the restart\n";
}

bool TakeIsdnDownloadOption(int argc, char **argv, int &i, IsdnDownloadOptions &options, bool &bad)
{
    const std::string arg = argv[i];
    // The whole prefix is claimed here: an unknown --download- switch returns true with bad set,
    // while any other argument leaves bad untouched.
    if (!arg.starts_with("--download-"))
        return false;
    const char *v = i + 1 < argc ? argv[i + 1] : nullptr;
    auto count = [&](int &out) {
        char *end = nullptr;
        const long n = v ? std::strtol(v, &end, 10) : -1;
        // *end catches trailing characters as in "3x", and an empty value parses as 0 and falls
        // below the minimum of 1.
        if (!v || !end || *end || n < 1 || n > 1000000)
            return false;
        out = int(n);
        // i moves onto the value only once it is accepted, so the caller's own step then passes
        // it.
        ++i;
        return true;
    };
    auto text = [&](std::string &out) {
        if (!v || !*v)
            return false;
        out = v;
        ++i;
        return true;
    };
    bool ok = true;
    if (arg == "--download-model") ok = text(options.model);
    else if (arg == "--download-version") ok = text(options.version);
    else if (arg == "--download-oem") ok = text(options.oemVersion);
    else if (arg == "--download-only-digit") options.onlyVersionDigit = true;
    else if (arg == "--download-no-manufacturer") options.noManufacturerReply = true;
    else if (arg == "--download-nak-frame") ok = count(options.nakFrame);
    else if (arg == "--download-nak-times") ok = count(options.nakTimes);
    else if (arg == "--download-silent-after") ok = count(options.silentAfter);
    else if (arg == "--download-lying-length") options.lyingLength = true;
    else if (arg == "--download-image") ok = text(options.imagePath);
    else ok = false;
    bad = !ok;
    return true;
}

} // namespace sim::download
