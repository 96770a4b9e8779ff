#pragma once
// The PABX's download mode, without I/O: bytes from the PC go in, the writes to
// answer them come out (each with the pause before it). It keeps its own reading of
// the frames, so it checks the download programs rather than repeating them.
//
//   DownloadPeer pabx(options);
//   for (auto &w : pabx.Receive(bytesFromPc, lineNow)) { sleep(w.delayMs); write(w.bytes); }
//   pabx.Image();   // the 1 MiB flash image once the restart came

#include "sim/line/pty_line.h"
#include "sim/download/flash_image.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sim::download {

enum class VersionFault { None, Nok, Invalid, Silent };

struct DownloadOptions {
    std::string model = "K97n";   // K97n, K53v, K31/51, Q31/51, operator
    std::string version = "2.30";
    std::string oemVersion;       // with it the reply carries "OEM: V..."
    std::string password;         // the one the login must carry; empty: none is taken
    int stopBits = 2;             // of the data settings the PC must switch to

    VersionFault versionFault = VersionFault::None;
    int versionFaultTimes = 0;
    int nakFrame = 0;             // NAK the frame of this number (1 = the login) ...
    int nakTimes = 0;             // ... this many times
    int silentAfter = 0;          // no answer from the frame of this number on
    int eotAt = 0;                // EOT to the frame of this number
    bool split = false;           // every answer in two writes
    bool twoInOne = false;        // every answer followed by an ACK frame in the same write
    bool garbage = false;         // noise before every answer
};

// What the PC's port is set to now (tcgetattr of the line).
using LineState = sim::line::LineRate;

class DownloadPeer {
public:
    static constexpr std::size_t kImageSize = 0x100000;

    struct Write {
        int delayMs = 0;
        std::string bytes;
    };

    explicit DownloadPeer(DownloadOptions options);

    std::vector<Write> Receive(std::string_view bytes, const LineState &line);

    // The flash as the PC left it: binary blocks in order, or the S2 records of the
    // text blocks; 0xFF where nothing was written.
    const std::vector<std::uint8_t> &Image() const { return m_flash.Bytes(); }
    bool Restarted() const { return m_restarted; }
    std::size_t FramesSeen() const { return m_frameNumber; }
    int VersionRequests() const { return m_versionRequests; }
    // Problems found on the line (a wrong rate, a bad check byte), for stderr.
    const std::vector<std::string> &Complaints() const { return m_complaints; }

private:
    std::vector<Write> HandleFrame(const std::string &frame, const LineState &line);
    std::vector<Write> Answer(std::string answer, int delayMs = 0);
    std::string VersionReply() const;
    bool TakeBinaryBlock(const std::string &frame);
    void TakeTextBlock(std::string_view text);

    DownloadOptions m_options;
    std::string m_pending;
    FlashImage m_flash;
    std::size_t m_frameNumber = 0;
    int m_versionRequests = 0;
    int m_naksGiven = 0;
    long m_announcedBaud = 0;
    bool m_loggedIn = false;
    bool m_restarted = false;
    std::vector<std::string> m_complaints;
};

} // namespace sim::download
