// A client program for the end-to-end tests of the transfer jobs: the configuration program's
// stack (link bottom layer, transport, session, transfer layer with the job states) on a whole
// configuration, over the real link. It lives beside linkctl, since the link library starts the
// control program from the folder of the program that binds it.
//
//   transfer_client JOB [ENTERED_PIN [NEW_PIN]]  ->  prints "state XXXX" (GetState at the end)

#include "data/all/cdata_all.h"
#include "data/edition_context.h"
#include "data/records/global.h"
#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/message_target.h"
#include "protocol/cti/layer_cti.h"
#include "protocol/layer_data.h"
#include "protocol/layer_spdu.h"
#include "protocol/layer_timer_window.h"
#include "protocol/layer_tpdu.h"
#include "protocol/states/transfer_state_machine.h"
#include "layer_fixtures.h"

#include <cstdio>
#include <cstdlib>
#include <poll.h>

int main(int argc, char **argv)
{
    using namespace protocol;
    if (argc < 2)
        return 2;
    const auto job = static_cast<std::uint32_t>(std::atoi(argv[1]));
    platform::EventLoop loop;
    testing::RecordingTrace trace;
    LayerRegistry registry{platform::SystemClock::instance(), trace};
    LayerTimerWindow timers(loop, registry);
    EditionContext edition;
    ScopedEditionContext current(edition);
    CData_All all;
    if (argc > 2)
        all.Global().m_sPinEntered = argv[2];
    if (argc > 3)
        all.Global().m_sPinNew = argv[3];

    TransferStateMachine states;
    CLayerPP_Data data(registry, &all, job, edition, &states);
    CLayerPP_Spdu spdu(registry);
    CLayerPP_Tpdu tpdu(registry);
    std::uint32_t messageId = 0;
    CLayerPP_Cti *bottom = nullptr;
    platform::CallbackTarget window(loop, "TransferClient", "", [&](const platform::Message &m) -> platform::LResult {
        if (bottom && messageId != 0 && m.id == messageId)
            bottom->OnRx(static_cast<std::uint32_t>(m.lParam), -1, 0, 0);
        return 0;
    });
    CLayerPP_Cti cti(registry, window.handle(), &messageId);
    bottom = &cti;
    spdu.LinkUp(&data, "6|Username|PC_Konfiguration");
    tpdu.LinkUp(&spdu, 0x80);
    cti.LinkUp(&tpdu, CLayerPP_Cti::kServiceCfg);

    data.Open();
    // The transfer dialog's 50 ms look at the state, until the job stops (or 60 s pass).
    for (int round = 0; round < 6000 && (data.GetState() == 0x300 || data.GetState() == 0x301); ++round) {
        pollfd fd{loop.pollFd(), POLLIN, 0};
        ::poll(&fd, 1, 10);
        loop.pump();
    }
    const std::uint32_t state = data.GetState();
    data.Close();
    std::printf("state %04X\n", state);
    std::fflush(stdout);
    return 0;
}
