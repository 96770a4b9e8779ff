// A client program for the end-to-end tests of the transfer jobs: the configuration program's
// stack (link bottom layer, transport, session, transfer layer with the job states) on a whole
// configuration, over the real link. It lives beside linkctl, since the link library starts the
// control program from the folder of the program that binds it. With --service the transfer
// layer sits on the service bottom layer instead, over the client service library of the
// program folder, as the configuration program's service medium has it.
//
//   transfer_client JOB [ENTERED_PIN [NEW_PIN]] [--load FILE] [--save FILE] [--service]
//       ->  prints "state XXXX" (GetState at the end)
// --load opens a document before the job, --save saves the configuration after it; both with
// every edition's part (configuration, speed dial, LCR, phonebook), so one file shows it all.

#include "data/all/cdata_all.h"
#include "data/edition_context.h"
#include "data/records/global.h"
#include "data/records/ports.h"
#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/message_target.h"
#include "protocol/cti/layer_cti.h"
#include "protocol/layer_data.h"
#include "protocol/layer_spdu.h"
#include "protocol/layer_timer_window.h"
#include "protocol/layer_tpdu.h"
#include "protocol/states/transfer_state_machine.h"
#include "protocol/svc/layer_svcx.h"
#include "layer_fixtures.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <poll.h>
#include <string>
#include <vector>

namespace {

// Loads (direction 0) or saves the document with every edition's part; the edition in force
// for the transfer stays as it was.
bool MoveDocument(CData_All &all, EditionContext &edition, const std::string &path, int direction)
{
    const EditionSettings kept = edition.edition;
    edition.edition.m_fEditionCfg = edition.edition.m_fEditionDialInd = 1;
    edition.edition.m_fEditionLcr = edition.edition.m_fEditionDialName = 1;
    const bool done = CData::SetFileName(path) && all.MoveFile(direction, 0) == CData_All::FileResult::Done;
    edition.edition = kept;
    edition.DerivatToProperties(all.Modul().ePabxType);
    return done;
}

} // namespace

int main(int argc, char **argv)
{
    using namespace protocol;
    std::vector<std::string> positional;
    std::string loadPath, savePath;
    bool overService = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--service")
            overService = true;
        else if ((arg == "--load" || arg == "--save") && i + 1 < argc)
            (arg == "--load" ? loadPath : savePath) = argv[++i];
        else
            positional.push_back(arg);
    }
    if (positional.empty())
        return 2;
    const auto job = static_cast<std::uint32_t>(std::atoi(positional[0].c_str()));
    platform::EventLoop loop;
    testing::RecordingTrace trace;
    LayerRegistry registry{platform::SystemClock::instance(), trace};
    LayerTimerWindow timers(loop, registry);
    EditionContext edition;
    ScopedEditionContext current(edition);
    CData_All all;
    if (!loadPath.empty() && !MoveDocument(all, edition, loadPath, 0)) {
        std::printf("cannot load %s\n", loadPath.c_str());
        return 1;
    }
    if (positional.size() > 1)
        all.Global().m_sPinEntered = positional[1];
    if (positional.size() > 2)
        all.Global().m_sPinNew = positional[2];

    TransferStateMachine states;
    CLayerPP_Data data(registry, &all, job, edition, &states);
    CLayerPP_Spdu spdu(registry);
    CLayerPP_Tpdu tpdu(registry);
    std::uint32_t messageId = 0;
    CLayerPP_Cti *bottom = nullptr;
    CLayerPP_SvcX *service = nullptr;
    platform::CallbackTarget window(loop, "TransferClient", "", [&](const platform::Message &m) -> platform::LResult {
        if (messageId == 0 || m.id != messageId)
            return 0;
        if (service)
            service->OnRx(static_cast<std::uint32_t>(m.wParam & 0xFFFF), -1,
                          static_cast<std::uint32_t>((m.wParam >> 16) & 0xFFFF), static_cast<std::uint32_t>(m.lParam));
        else if (bottom)
            bottom->OnRx(static_cast<std::uint32_t>(m.lParam), -1, 0, 0);
        return 0;
    });
    std::unique_ptr<CLayerPP_Cti> cti;
    std::unique_ptr<CLayerPP_SvcX> svc;
    if (overService) {
        svc = std::make_unique<CLayerPP_SvcX>(registry, window.handle(), &messageId, false, 0, nullptr);
        service = svc.get();
        svc->LinkUp(&data, 0x40);
    } else {
        cti = std::make_unique<CLayerPP_Cti>(registry, window.handle(), &messageId);
        bottom = cti.get();
        spdu.LinkUp(&data, "6|Username|PC_Konfiguration");
        tpdu.LinkUp(&spdu, 0x80);
        cti->LinkUp(&tpdu, CLayerPP_Cti::kServiceCfg);
    }

    data.Open();
    // The transfer dialog's 50 ms look at the state, until the job stops (or 60 s pass).
    for (int round = 0; round < 6000 && (data.GetState() == 0x300 || data.GetState() == 0x301); ++round) {
        pollfd fd{loop.pollFd(), POLLIN, 0};
        ::poll(&fd, 1, 10);
        loop.pump();
    }
    const std::uint32_t state = data.GetState();
    data.Close();
    if (!savePath.empty() && !MoveDocument(all, edition, savePath, 1)) {
        std::printf("cannot save %s\n", savePath.c_str());
        return 1;
    }
    std::printf("state %04X\n", state);
    std::fflush(stdout);
    return 0;
}
