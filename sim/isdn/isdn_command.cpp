#include "sim/isdn/isdn_command.h"

#include "sim/isdn/exchange_server.h"
#include "sim/isdn/upper_part_peer.h"
#include "sim/pabx/golden_blocks.h"
#include "sim/pabx/pabx_part.h"

#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace sim::isdn {

namespace {

void usage()
{
    std::fprintf(stderr,
                 "usage: pabxsim isdn [--port N] [--rc-home DIR] [--subaddress XY] [--refuse]\n"
                 "                    [--no-answer] [--hang-up-after N] [--pace] [--pabx 420|390]\n"
                 "Listens on 127.0.0.1 (port 0: any free port) and prints the port. The B channel echoes\n"
                 "every message; with --pabx it reaches a PABX of that firmware.\n"
                 "--rc-home DIR writes DIR/.capi20rc, which points libcapi20 at this exchange.\n"
                 "--pace carries B3 data at 8000 bytes/s each way, as a B channel does.\n");
}

bool number(const char *text, int max, int &out)
{
    char *end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!end || *end || v < 0 || v > max)
        return false;
    out = int(v);
    return true;
}

} // namespace

int runIsdnCommand(int argc, char **argv)
{
    ExchangeOptions options;
    int port = 0;
    std::string rcHome;
    std::string pabxFirmware;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        const char *v = i + 1 < argc ? argv[i + 1] : nullptr;
        bool ok = true;
        if (arg == "--port") ok = v && number(v, 65534, port) && ++i;
        else if (arg == "--rc-home") ok = v && (rcHome = v, ++i);
        else if (arg == "--subaddress") ok = v && (options.callingSubaddress = v, ++i);
        else if (arg == "--refuse") options.fate = CallFate::Refuse;
        else if (arg == "--no-answer") options.fate = CallFate::NoAnswer;
        else if (arg == "--pace") options.pace = true;
        else if (arg == "--hang-up-after") ok = v && number(v, 1000000, options.hangUpAfterBlocks) && ++i;
        else if (arg == "--pabx") ok = v && (std::string(v) == "420" || std::string(v) == "390") && (pabxFirmware = v, ++i);
        else ok = false;
        if (!ok) {
            usage();
            return 2;
        }
    }
    // SIGINT and SIGTERM are taken by sigwait below; blocked before the
    // server's thread starts, so that it inherits the mask and none is lost.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    // The same PABX sides as on the link line.
    sim::line::EchoPart echo;
    sim::pabx::BlockStore store;
    sim::pabx::SessionCore core(store);
    sim::pabx::PabxPart pabx(core);
    if (!pabxFirmware.empty())
        sim::pabx::LoadGolden(store, pabxFirmware == "420" ? sim::pabx::Firmware::V420 : sim::pabx::Firmware::V390);
    UpperPartPeer peer(pabxFirmware.empty() ? static_cast<sim::line::UpperPart &>(echo) : pabx);
    ExchangeServer server(options, &peer);
    if (!server.start(std::uint16_t(port))) {
        std::fprintf(stderr, "pabxsim: %s\n", server.error().c_str());
        return 1;
    }
    if (!rcHome.empty() && !server.writeRcFile(rcHome)) {
        std::fprintf(stderr, "pabxsim: cannot write %s/.capi20rc\n", rcHome.c_str());
        return 1;
    }
    std::printf("pabxsim isdn on 127.0.0.1:%u\n", unsigned(server.port()));
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.stop();
    return 0;
}

} // namespace sim::isdn
