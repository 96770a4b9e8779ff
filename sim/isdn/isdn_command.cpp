/*
 * Turns the command's switches into exchange options and far ends, then serves until SIGINT or
 * SIGTERM. Switches are only collected while parsing, because the far ends they name exist once
 * the PABX and the data server have been set up. Faults are then laid on in layers: those given
 * for every far end first, those of a named one on top. The peers are built before the server that
 * uses them and so outlive its thread. The result is 2 for bad switches, 1 when something cannot
 * be opened or written, and 0 after a normal stop.
 */
#include "sim/isdn/isdn_command.h"

#include "sim/download/isdn_download_part.h"
#include "sim/isdn/exchange_server.h"
#include "sim/isdn/lcr_data_server.h"
#include "sim/isdn/pabx_far_ends.h"
#include "sim/isdn/session_peer.h"
#include "sim/isdn/upper_part_peer.h"
#include "sim/pabx/pabx_setup.h"

#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include "sim/pabx/switch_number.h"

namespace sim::isdn {

namespace {

using sim::pabx::TakeSwitchNumber;

// Goes to stdout for --help and to stderr after a bad switch. The three %s at the end take the
// option texts of the PABX, the download service and the data server, in that order.
void usage(std::FILE *to)
{
    std::fprintf(to,
                 "usage: pabxsim isdn [--port N] [--rc-home DIR] [--control PATH] [--controllers N] [--pace]\n"
                 "                    [--subaddress XY] [[--far-end NAME] [--number DIGITS] [--refuse]\n"
                 "                    [--no-answer] [--hang-up-after N]]... [--pabx 420|390 [PABX OPTIONS]]\n"
                 "Listens on 127.0.0.1 (port 0: any free port) and prints the port. The B channel echoes\n"
                 "every message; with --pabx each of the PABX's service kinds is a far end of its own, reached\n"
                 "by its calling subaddress (Configuration KF, Download KD, Charge KG, LCR KL, Maintenance KW,\n"
                 "Telemetric KT, PhoneBook KB), and its calls to the PC come from it.\n"
                 "--rc-home DIR      write DIR/.capi20rc, which points libcapi20 at this exchange\n"
                 "--control PATH     take commands on a socket at PATH (mode 0600), one per line:\n"
                 "                     call [controller=N] [cip=N] [called=DIGITS] [calling=DIGITS]\n"
                 "                          [subaddress=XY] [far-end=NAME]\n"
                 "                     hang-up [plci=N] [reason=N]\n"
                 "                     fault far-end=NAME answer|busy|no-answer [reason=N] [hang-up-after=N]\n"
                 "                     refuse command=N info=N\n"
                 "                     calls               (\"ok up=N placed=M\": calls up, calls the PC made)\n"
                 "--controllers N    N controllers of 2 B channels each (1)\n"
                 "--pace             carry B3 data at 8000 bytes/s each way, as a B channel does\n"
                 "--subaddress XY    the default far end takes only calls with this calling subaddress;\n"
                 "                   others that no far end takes are refused (0x34A9)\n"
                 "--far-end NAME     the switches that follow are that far end's (\"default\": the echo or\n"
                 "                   the PABX's configuration); before the first, they are every far end's\n"
                 "--number DIGITS    outgoing calls to this number reach the far end\n"
                 "--refuse           the far end is busy (0x3491)\n"
                 "--no-answer        the far end never answers (never opens the B3 link of a call to the PC)\n"
                 "--hang-up-after N  the far end hangs up after N blocks\n"
                 "PABX options:\n%s%s%s",
                 sim::pabx::PabxUsage(), sim::download::IsdnDownloadUsage(), DataServerUsage());
}


// Accepts 1 to 32 decimal digits. An empty number is turned down because in a FarEnd it means that
// no called number reaches it.
bool digits(const char *text)
{
    const std::string s = text;
    return !s.empty() && s.size() <= 32 && s.find_first_not_of("0123456789") == std::string::npos;
}

// What the switches say of one far end; unset fields leave it as it is.
struct FarEndSwitches {
    std::optional<CallFate> fate;
    // Being optional, a given 0 differs from no switch at all: 0 cancels a count set for every far
    // end, while an unset field leaves that count in force.
    std::optional<int> hangUpAfter;
    std::string number;
};

// Only the faults are handled here; the number belongs to the FarEnd itself and is set by the
// caller.
void apply(const FarEndSwitches &s, FarEndFaults &faults)
{
    if (s.fate)
        faults.fate = *s.fate;
    if (s.hangUpAfter)
        faults.hangUpAfterBlocks = *s.hangUpAfter;
}

} // namespace

// argv holds the switches alone, from index 0, without program or command name.
int runIsdnCommand(int argc, char **argv)
{
    ExchangeOptions options;
    int port = 0;
    int controllers = 1;
    std::string rcHome, controlPath;
    sim::pabx::PabxOptions pabxOptions;
    // The exchange's callers read only its first line.
    pabxOptions.logFrames = false;
    sim::download::IsdnDownloadOptions downloadOptions;
    DataServerOptions dataServer;
    FarEndSwitches everyFarEnd;
    std::map<std::string, FarEndSwitches> farEndSwitches;
    // Points at the set that fault switches currently fill. A map keeps its elements in place when
    // others are added, so the pointer stays good, and naming a far end again resumes its earlier
    // set.
    FarEndSwitches *current = &everyFarEnd;
    for (int i = 0; i < argc; ++i) {
        bool bad = false;
        // Each group of switches is offered the argument in turn, and the first to take it ends
        // the search. A taken switch with bad set has an unusable value.
        if (sim::pabx::TakePabxOption(argc, argv, i, pabxOptions, bad)) {
            if (bad) {
                usage(stderr);
                return 2;
            }
            continue;
        }
        if (TakeDataServerOption(argc, argv, i, dataServer, bad)) {
            if (bad) {
                usage(stderr);
                return 2;
            }
            continue;
        }
        if (sim::download::TakeIsdnDownloadOption(argc, argv, i, downloadOptions, bad)) {
            if (bad) {
                usage(stderr);
                return 2;
            }
            continue;
        }
        const std::string arg = argv[i];
        // Null when the switch is the last argument, which is why each switch with a value tests v
        // first.
        const char *v = i + 1 < argc ? argv[i + 1] : nullptr;
        bool ok = true;
        if (arg == "--help") {
            usage(stdout);
            return 0;
        }
        // In this chain ++i steps over the value only once it has been accepted, and counts as
        // true because it is at least 1. The limit of 65534 keeps out 65535, which the library
        // reads as no port.
        if (arg == "--port") ok = v && TakeSwitchNumber(v, port, 65534) && ++i;
        else if (arg == "--rc-home") ok = v && (rcHome = v, ++i);
        else if (arg == "--control") ok = v && *v && (controlPath = v, ++i);
        else if (arg == "--controllers") ok = v && TakeSwitchNumber(v, controllers, 8) && controllers > 0 && ++i;
        else if (arg == "--subaddress") ok = v && std::string(v).size() == 2 && (options.callingSubaddress = v, ++i);
        else if (arg == "--far-end") ok = v && *v && (current = &farEndSwitches[v], ++i);
        else if (arg == "--number") ok = v && current != &everyFarEnd && digits(v) && (current->number = v, ++i);
        else if (arg == "--refuse") current->fate = CallFate::Refuse;
        else if (arg == "--no-answer") current->fate = CallFate::NoAnswer;
        else if (arg == "--hang-up-after") {
            int blocks = 0;
            ok = v && TakeSwitchNumber(v, blocks, 1000000) && (current->hangUpAfter = blocks, ++i);
        } else if (arg == "--pace") options.pace = true;
        else ok = false;
        if (!ok) {
            usage(stderr);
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
    // Writing to a peer that has gone then returns an error instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    // Replaces the single default entry: --controllers 3 gives three controllers with 2 B channels
    // each.
    options.controllers.assign(std::size_t(controllers), ControllerProfile{});
    sim::line::EchoPart echo;
    sim::pabx::PabxSetup pabx(pabxOptions);
    // The download service answers the logins of its kind.
    sim::download::IsdnDownloadPart download(downloadOptions);
    pabx.Parts().Register(2, download);
    // A store that cannot be saved ends the command here, before any port is opened.
    if (pabx.Enabled() && !pabxOptions.dumpPath.empty() && !pabx.SaveStore())
        return 1;
    if (pabx.Enabled())
        options.farEnds = PabxFarEnds(pabx);
    // Far ends are tried in list order, so the data server comes after those of the PABX.
    if (!dataServer.number.empty())
        options.farEnds.push_back(LcrDataServer::farEnd(dataServer));
    // With --hang-up-after 5 --far-end NAME --no-answer, every far end gets the 5 and NAME keeps
    // it while also never answering. A --refuse given for all can be turned into --no-answer for
    // one far end, but no switch turns it back into answering.
    FarEndFaults defaults;
    apply(everyFarEnd, defaults);
    for (FarEnd &end : options.farEnds)
        end.faults = defaults;
    for (const auto &[name, switches] : farEndSwitches) {
        // The default far end is not in the list; its faults go into the exchange options' own
        // fields further down.
        if (name == Exchange::DefaultFarEnd) {
            if (!switches.number.empty()) {
                std::fprintf(stderr, "pabxsim: the default far end takes every number already\n");
                return 2;
            }
            continue;
        }
        auto it = std::find_if(options.farEnds.begin(), options.farEnds.end(),
                               [&, &name = name](const FarEnd &f) { return f.name == name; });
        // Without --pabx and a data server the list is empty, so any name but the default one ends
        // here.
        if (it == options.farEnds.end()) {
            std::fprintf(stderr, "pabxsim: no far end %s\n", name.c_str());
            return 2;
        }
        apply(switches, it->faults);
        if (!switches.number.empty())
            it->number = switches.number;
    }
    FarEndFaults defaultFarEnd = defaults;
    if (auto it = farEndSwitches.find(Exchange::DefaultFarEnd); it != farEndSwitches.end())
        apply(it->second, defaultFarEnd);
    // The refuse reason needs no copy: no switch changes it, and both structures start with
    // 0x3491.
    options.fate = defaultFarEnd.fate;
    options.hangUpAfterBlocks = defaultFarEnd.hangUpAfterBlocks;

    // Built with or without --pabx; the choice between this peer and the echo is made where the
    // server is constructed.
    auto configurationCall = pabx.NewConnection(sim::pabx::IsdnConnectCode(sim::pabx::ServiceKinds()[0]));
    SessionPeer pabxDefault(std::move(configurationCall));
    UpperPartPeer echoDefault(echo);
    // The two peers are of different types, so one is cast to the common base to give the
    // conditional a single type. The options are moved away here and must not be read afterwards.
    ExchangeServer server(std::move(options), pabx.Enabled() ? static_cast<B3Peer *>(&pabxDefault) : &echoDefault);
    // Done before start, while no server thread is using the exchange yet.
    server.withExchange([&](Exchange &exchange) { PlaceCallsToPcFor(pabx, exchange); });
    if (!controlPath.empty() && !server.openControl(controlPath)) {
        std::fprintf(stderr, "pabxsim: %s\n", server.error().c_str());
        return 1;
    }
    if (!server.start(std::uint16_t(port))) {
        std::fprintf(stderr, "pabxsim: %s\n", server.error().c_str());
        return 1;
    }
    // Has to follow start, which settles the port that the file names. On a failure here the
    // server's destructor stops the thread and removes the control socket.
    if (!rcHome.empty() && !server.writeRcFile(rcHome)) {
        std::fprintf(stderr, "pabxsim: cannot write %s/.capi20rc\n", rcHome.c_str());
        return 1;
    }
    // Prints the port actually bound, which matters with --port 0. Without the flush the line
    // could sit in the buffer during sigwait when stdout is a pipe, and a caller waiting for it
    // would hang.
    std::printf("pabxsim isdn on 127.0.0.1:%u\n", unsigned(server.port()));
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stopSignals, &signal);
    // Stopping joins the server's thread, so no call is still being served while the store is
    // saved.
    server.stop();
    if (pabx.Enabled())
        pabx.SaveStore();
    return 0;
}

} // namespace sim::isdn
