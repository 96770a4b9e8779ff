/*
 * Runs the LCR serial peer on a pseudo-terminal until SIGINT or SIGTERM. The options become a
 * protocol, a set of faults and a table to be read; then one loop sends greetings, passes the
 * received bytes to the peer and writes its answers back, delayed on request as a real line would
 * delay them. The peer decides what to answer, while this loop owns the line, the timing and the
 * output. Complaints go to stderr, and each completed transfer gives one line on stdout and, where
 * asked for, a table dump.
 */
#include "sim/lcr/lcr_serial_command.h"

#include "sim/lcr/lcr_serial_peer.h"
#include "sim/line/pty_line.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>
#include "sim/pabx/switch_number.h"

namespace sim::lcr {

namespace {

using sim::pabx::TakeSwitchNumber;

// The handler only sets this flag, which a signal handler may do; the loop sees it at its next
// turn and ends in the normal way, so that the link is removed.
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }

void usage(std::FILE *to = stderr)
{
    std::fprintf(to,
                 "usage: pabxsim lcr-serial [--protocol records|portv24] [--link PATH] [--dump FILE]\n"
                 "                          [--read-table FILE] [--pace] [--nak-at K [--times N]]\n"
                 "                          [--silent-at K] [--short-at K] [--lying-at K]\n"
                 "Plays the PABX's LCR on a pseudo-terminal.\n"
                 "  --protocol records  ASCII records: the greeting \"TRANS K120\" every 500 ms until the PC\n"
                 "                      answers it, ACK or NAK by checksum, \"GO\" after \"LCR 00\" (default)\n"
                 "  --protocol portv24  the serial link protocol library's frames: 0x02 and 0x03 after the\n"
                 "                      settings, 0x05 for each table part, 0x08 after the end\n"
                 "  --link PATH         PATH becomes a symbolic link to the line's device\n"
                 "  --dump FILE         the table of each completed send is written there\n"
                 "  --read-table FILE   the table a read over portv24 gets until a send stores one\n"
                 "                      (default: the 100 bytes 00..63)\n"
                 "  --pace              answers wait as long as the bytes take on the line both ways\n"
                 "  --nak-at K          record K (from 1 in each transfer) gets NAK, or for portv24 table\n"
                 "                      part K gets 0x09, N times in a row (--times, default 1)\n"
                 "  --silent-at K       no answer from record or message K on\n"
                 "  --short-at K        answer K comes cut short (portv24)\n"
                 "  --lying-at K        answer K's frame gives a wrong length (portv24)\n"
                 "After each transfer it prints \"lcr-serial stored switch=S mode=M depth=D table=N\".\n");
}


// When the file cannot be opened, `out` keeps its old content. An empty file is accepted and gives
// an empty table.
bool readFile(const std::string &path, std::string &out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

// Writes beside the target and renames, so a program waiting for the dump finds either the old
// table or the whole new one. The inner scope closes the file before the rename.
bool dumpTable(const std::string &path, const std::string &table)
{
    const std::string temporary = path + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(table.data(), static_cast<std::streamsize>(table.size()));
        if (!out.flush())
            return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

} // namespace

// Returns 0 after a stop or --help, 1 when the line or its link cannot be set up, and 2 for a
// wrong option. Parsing begins at index 0, so argv must hold only the options.
int runLcrSerialCommand(int argc, char **argv)
{
    SerialProtocol protocol = SerialProtocol::Records;
    SerialFaults faults;
    std::string linkPath, dumpPath, readTable;
    for (int i = 0; i < 100; ++i)
        readTable += char(i);
    bool pace = false;
    int nakAt = 0, times = 1;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            usage(stdout);
            return 0;
        }
        // An option that needs a value but stands last has a null `v`, matches none of the
        // branches that test it, and ends in the usage text.
        const char *v = i + 1 < argc ? argv[i + 1] : nullptr;
        bool ok = true, takesValue = true;
        if (arg == "--protocol" && v) {
            const std::string p = v;
            ok = p == "records" || p == "portv24";
            protocol = p == "portv24" ? SerialProtocol::PortV24 : SerialProtocol::Records;
        } else if (arg == "--link" && v) linkPath = v;
        else if (arg == "--dump" && v) dumpPath = v;
        else if (arg == "--read-table" && v) ok = readFile(v, readTable);
        else if (arg == "--nak-at" && v) ok = TakeSwitchNumber(v, nakAt);
        else if (arg == "--times" && v) ok = TakeSwitchNumber(v, times);
        else if (arg == "--silent-at" && v) ok = TakeSwitchNumber(v, faults.silentAt);
        else if (arg == "--short-at" && v) ok = TakeSwitchNumber(v, faults.shortAt);
        else if (arg == "--lying-at" && v) ok = TakeSwitchNumber(v, faults.lyingAt);
        else {
            takesValue = false;
            if (arg == "--pace") pace = true;
            else ok = false;
        }
        if (!ok) {
            usage();
            return 2;
        }
        // Steps over the value, which would otherwise be taken for the next option.
        if (takesValue)
            ++i;
    }
    // Entered only after all options are read, so --times works before or after --nak-at.
    if (nakAt > 0)
        faults.nakAt[nakAt] = times;

    sim::line::PtyLine line;
    if (!line.open() || (!linkPath.empty() && !line.linkAt(linkPath))) {
        std::fprintf(stderr, "pabxsim: %s\n", line.error().c_str());
        return 1;
    }
    std::printf("pabxsim lcr-serial on %s\n", line.slavePath().c_str());
    // Flushed because stdout may be a pipe, where a program waiting for the device name would not
    // see it until the buffer filled.
    std::fflush(stdout);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    LcrSerialPeer pabx(protocol, faults, readTable);
    std::size_t complaintsShown = 0;
    // Set one second back, so the first greeting is due at once and not after 500 ms.
    auto lastGreeting = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    char buffer[4096];
    while (!g_stop) {
        if (pabx.WantsGreeting() && std::chrono::steady_clock::now() - lastGreeting >= std::chrono::milliseconds(500)) {
            sim::line::writeAllTo(line.masterFd(), LcrSerialPeer::Greeting());
            lastGreeting = std::chrono::steady_clock::now();
        }
        pollfd p{line.masterFd(), POLLIN, 0};
        // The 50 ms limit brings the loop round without input, to look at the stop flag and the
        // greeting time. A signal that interrupts the wait also ends up there.
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const ssize_t n = ::read(line.masterFd(), buffer, sizeof buffer);
        if (n <= 0) {
            // Without this pause a line in an error state could make poll return at once each
            // time, and the loop would spin.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        // Read anew for each arrival, so that a speed the PC sets in between counts from then on.
        const sim::line::LineRate rate = sim::line::lineRateOf(line.slaveFd());
        // The time the received bytes take is charged to the first answer only. If 10 bytes came
        // in and two answers go out, the first waits for the 10 and its own length, the second
        // just for its own.
        long owed = pace ? sim::line::lineMs(static_cast<std::size_t>(n), rate) : 0;
        for (const auto &answer : pabx.Receive(std::string_view(buffer, static_cast<std::size_t>(n)))) {
            const long wait = owed + (pace ? sim::line::lineMs(answer.bytes.size(), rate) : 0);
            owed = 0;
            if (wait > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(wait));
            if (!sim::line::writeAllTo(line.masterFd(), answer.bytes))
                break;
        }
        // The counter lives outside the loop, so each complaint is printed once although the peer
        // keeps the whole list.
        for (; complaintsShown < pabx.Complaints().size(); ++complaintsShown)
            std::fprintf(stderr, "pabxsim: %s\n", pabx.Complaints()[complaintsShown].c_str());
        if (pabx.TakeCompleted()) {
            const SerialStore &store = pabx.Store();
            // A read also counts as a completed transfer, but without any send so far there is no
            // stored table to dump.
            if (store.complete && !dumpPath.empty() && !dumpTable(dumpPath, store.table))
                std::fprintf(stderr, "pabxsim: cannot write %s\n", dumpPath.c_str());
            std::printf("lcr-serial stored switch=%d mode=%d depth=%d table=%zu\n", store.lcrSwitch ? 1 : 0,
                        store.fallbackMode, store.totalDepth, store.table.size());
            std::fflush(stdout);
            // Lies one second ahead, so with the 500 ms interval the next greeting comes 1.5
            // seconds after a transfer at the earliest.
            lastGreeting = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        }
    }
    if (!linkPath.empty())
        ::unlink(linkPath.c_str());
    return 0;
}

} // namespace sim::lcr
