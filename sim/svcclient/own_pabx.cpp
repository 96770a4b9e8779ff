/*
 * Gives each simulated connection its own link to one PABX per process, built from the options in
 * an environment variable. The first request builds that PABX and keeps the outcome, null
 * included, so a later change of the variable has no effect. Each request then wraps a new
 * connection of the PABX in a peer, with a connect code chosen by the service index.
 */
#include "sim/svcclient/own_pabx.h"

#include "sim/download/isdn_download_part.h"
#include "sim/isdn/session_peer.h"
#include "sim/pabx/pabx_setup.h"
#include "sim/pabx/service_kinds.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace sim::svc {

namespace {

std::unique_ptr<sim::pabx::PabxSetup> MakeOwnPabx()
{
    const char *text = std::getenv(kOwnPabxVariable);
    if (text == nullptr || *text == 0)
        return nullptr;
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        words.push_back(word);
    // The pointers lead into the strings of words, so words must stay unchanged from here on.
    // There is no program name in front: "--pabx 420" gives argc 2 with the first option at index
    // 0.
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    sim::pabx::PabxOptions options;
    // The process's stdout is the program's own.
    options.logFrames = false;
    const int argc = static_cast<int>(argv.size());
    for (int i = 0; i < argc; ++i) {
        bool bad = false;
        if (!sim::pabx::TakePabxOption(argc, argv.data(), i, options, bad) || bad) {
            std::fprintf(stderr, "libsvcclient (simulated): bad %s: %s\n", kOwnPabxVariable, text);
            return nullptr;
        }
    }
    auto pabx = std::make_unique<sim::pabx::PabxSetup>(options);
    if (!pabx->Enabled()) {
        std::fprintf(stderr, "libsvcclient (simulated): %s names no firmware (--pabx 420|390)\n", kOwnPabxVariable);
        return nullptr;
    }
    pabx->SaveStore();
    // The download service answers the logins of its kind.
    static sim::download::IsdnDownloadPart download(sim::download::IsdnDownloadOptions{});
    pabx->Parts().Register(2, download);
    return pabx;
}

} // namespace

std::unique_ptr<sim::isdn::B3Peer> OwnPabxConnection(std::uint32_t serviceIndex)
{
    static const std::unique_ptr<sim::pabx::PabxSetup> pabx = MakeOwnPabx();
    if (!pabx)
        return nullptr;
    const auto kinds = sim::pabx::ServiceKinds();
    // An index past the end falls back to the first kind, so the list must not be empty.
    const sim::pabx::ServiceKind &kind = serviceIndex < kinds.size() ? kinds[serviceIndex] : kinds[0];
    return std::make_unique<sim::isdn::SessionPeer>(pabx->NewConnection(sim::pabx::IsdnConnectCode(kind)));
}

} // namespace sim::svc
