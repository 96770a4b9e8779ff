/*
 * Runs a simulated PABX in download mode on a pseudo-terminal until a signal stops it. The
 * switches fill a DownloadOptions, from which a DownloadPeer is built that decides every answer;
 * the code here only moves bytes, keeps time and prints. Each chunk read from the master side goes
 * to the peer together with the line's present rate, and the writes it returns are sent after
 * their pauses. New version requests and complaints are then reported, and the flash image is
 * saved once the peer has seen the restart.
 */
#include "sim/download/download_command.h"

#include "sim/download/download_peer.h"
#include "sim/download/flash_image.h"
#include "sim/line/pty_line.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include "sim/pabx/switch_number.h"

namespace sim::download {

namespace {

using sim::pabx::TakeSwitchNumber;

// The only thing the handler touches. A flag of this type may be set in a signal handler, where
// printing or unlinking would not be allowed, so the clean-up is left to the end of the main loop.
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }

void usage(std::FILE *to = stderr)
{
    std::fprintf(to,
                 "usage: pabxsim download --password TEXT [--link PATH] [--image PATH] [--model NAME]\n"
                 "                        [--version V] [--oem V] [--stop-bits N] [--pace]\n"
                 "                        [--version-fault nok|invalid|silent --times N]\n"
                 "                        [--nak-frame K --times N] [--silent-after K] [--eot-at K]\n"
                 "                        [--split] [--two-in-one] [--garbage]\n"
                 "Plays the PABX's download mode on a pseudo-terminal.\n"
                 "  --password TEXT    the download password the login must carry (none: every login NAKed)\n"
                 "  --link PATH        PATH becomes a symbolic link to the line's device\n"
                 "  --image PATH       the flash image received is written there after the restart\n"
                 "  --model NAME       K97n (default), K53v, K31/51, Q31/51 or operator\n"
                 "  --version V        the version reply's version (default 2.30; 1.x: text blocks)\n"
                 "  --oem V            the reply carries \"OEM: V\" and this version\n"
                 "  --stop-bits N      stop bits the data settings must have (default 2)\n"
                 "  --pace             answers wait as long as the bytes take on the line both ways\n"
                 "  --version-fault F  the first N version requests get NOK, invalid or no answer\n"
                 "  --nak-frame K      frame K (1 = the login) is NAKed N times (--times)\n"
                 "  --silent-after K   no answer from frame K on\n"
                 "  --eot-at K         frame K is answered with EOT\n"
                 "  --split            every answer comes in two writes\n"
                 "  --two-in-one       every answer is followed by an ACK frame in the same write\n"
                 "  --garbage          noise before every answer\n"
                 "At its end it prints the bytes it got and sent: \"download bytes in N out M\".\n");
}


} // namespace

// Parsing starts at argv[0], so the caller passes only what follows the command word. Returns 2
// for a bad command line, 1 if the line or its link cannot be set up, and 0 after help or a stop
// by signal.
int runDownloadCommand(int argc, char **argv)
{
    DownloadOptions options;
    std::string linkPath, imagePath;
    bool pace = false;
    // Where --times stores its number: the count of the last fault switch before it. While it is
    // null, --times counts as an unknown switch, so the order on the command line matters.
    int *timesTarget = nullptr;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            usage(stdout);
            return 0;
        }
        // Null for the last argument. Each switch that needs a value also tests v, so without one
        // it falls through to the final branch and ends in the usage text.
        const char *v = i + 1 < argc ? argv[i + 1] : nullptr;
        bool ok = true, takesValue = true;
        if (arg == "--password" && v) options.password = v;
        else if (arg == "--link" && v) linkPath = v;
        else if (arg == "--image" && v) imagePath = v;
        else if (arg == "--model" && v) options.model = v;
        else if (arg == "--version" && v) options.version = v;
        else if (arg == "--oem" && v) options.oemVersion = v;
        else if (arg == "--stop-bits" && v) ok = TakeSwitchNumber(v, options.stopBits);
        else if (arg == "--version-fault" && v) {
            const std::string f = v;
            options.versionFault = f == "nok" ? VersionFault::Nok : f == "invalid" ? VersionFault::Invalid
                                 : f == "silent" ? VersionFault::Silent : VersionFault::None;
            // None doubles as the mark for an unknown word, which is refused.
            ok = options.versionFault != VersionFault::None;
            // One fault unless --times follows: "--version-fault nok --times 3" first sets 1 here
            // and then overwrites it with 3.
            options.versionFaultTimes = 1;
            timesTarget = &options.versionFaultTimes;
        } else if (arg == "--nak-frame" && v) {
            ok = TakeSwitchNumber(v, options.nakFrame);
            options.nakTimes = 1;
            timesTarget = &options.nakTimes;
        } else if (arg == "--times" && v && timesTarget) ok = TakeSwitchNumber(v, *timesTarget);
        else if (arg == "--silent-after" && v) ok = TakeSwitchNumber(v, options.silentAfter);
        else if (arg == "--eot-at" && v) ok = TakeSwitchNumber(v, options.eotAt);
        else {
            takesValue = false;
            if (arg == "--pace") pace = true;
            else if (arg == "--split") options.split = true;
            else if (arg == "--two-in-one") options.twoInOne = true;
            else if (arg == "--garbage") options.garbage = true;
            else ok = false;
        }
        if (!ok) {
            usage();
            return 2;
        }
        // Steps over the value just used; the plain flags have cleared takesValue and leave the
        // next argument to be read as a switch.
        if (takesValue)
            ++i;
    }

    sim::line::PtyLine line;
    if (!line.open()) {
        std::fprintf(stderr, "pabxsim: %s\n", line.error().c_str());
        return 1;
    }
    if (!linkPath.empty() && !line.linkAt(linkPath)) {
        std::fprintf(stderr, "pabxsim: %s\n", line.error().c_str());
        return 1;
    }
    std::printf("pabxsim download on %s\n", line.slavePath().c_str());
    // Into a pipe stdout is buffered in blocks, so without the flush a program waiting for the
    // device name would not get it.
    std::fflush(stdout);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    DownloadPeer pabx(options);
    std::size_t bytesIn = 0, bytesOut = 0, complaintsShown = 0;
    int versionRequestsShown = 0;
    bool saved = false;
    char buffer[4096];
    while (!g_stop) {
        // The timeout makes an idle loop look at g_stop about ten times a second. A signal that
        // interrupts poll gives -1 and leads back to the same test.
        pollfd p{line.masterFd(), POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        const ssize_t n = ::read(line.masterFd(), buffer, sizeof buffer);
        if (n <= 0) {
            // The PC closed its port; the held slave keeps the line, so wait for the reopen.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        bytesIn += static_cast<std::size_t>(n);
        // Read again for every chunk, because the PC changes its port's rate during the download
        // and the peer compares it with the rate announced.
        const LineState state = sim::line::lineRateOf(line.slaveFd());
        long owed = pace ? sim::line::lineMs(static_cast<std::size_t>(n), state) : 0;
        for (const auto &w : pabx.Receive(std::string_view(buffer, static_cast<std::size_t>(n)), state)) {
            // With --pace the time of the bytes received is charged to the first write only, and
            // each write adds its own. If the input is worth 10 ms and two writes 5 ms each, they
            // wait 15 and 5 ms on top of their own delays.
            const long wait = w.delayMs + owed + (pace ? sim::line::lineMs(w.bytes.size(), state) : 0);
            owed = 0;
            if (wait > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(wait));
            // A failed write drops the rest of this answer, but the simulator stays up for the
            // next bytes.
            if (!sim::line::writeAllTo(line.masterFd(), w.bytes))
                break;
            bytesOut += w.bytes.size();
        }
        // The peer only keeps running totals; the counters here remember how far they were
        // printed, so each request and each complaint appears once.
        for (; versionRequestsShown < pabx.VersionRequests(); ++versionRequestsShown)
            std::printf("version request %d\n", versionRequestsShown + 1);
        std::fflush(stdout);
        for (; complaintsShown < pabx.Complaints().size(); ++complaintsShown)
            std::fprintf(stderr, "pabxsim: %s\n", pabx.Complaints()[complaintsShown].c_str());
        // Comes after the writes, so the restart is acknowledged before time is spent on the file.
        // The saved flag keeps later traffic from writing the image again.
        if (pabx.Restarted() && !saved && !imagePath.empty()) {
            saved = SaveFlashImage(imagePath, pabx.Image());
            if (!saved)
                std::fprintf(stderr, "pabxsim: cannot write %s\n", imagePath.c_str());
            std::printf("image written\n");
            std::fflush(stdout);
        }
    }
    std::printf("download bytes in %zu out %zu\n", bytesIn, bytesOut);
    std::fflush(stdout);
    // The link would otherwise point to a terminal that ends with this process.
    if (!linkPath.empty())
        ::unlink(linkPath.c_str());
    return 0;
}

} // namespace sim::download
