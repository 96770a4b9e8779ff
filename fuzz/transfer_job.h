#pragma once
// One transfer job on a configuration of its own, on a manual clock: the transfer layer and its
// states, ready to be linked onto a bottom layer. The fuzz target and the seed maker share it.

#include "data/all/cdata_all.h"
#include "data/edition_context.h"
#include "platform/clock.h"
#include "protocol/clock_timer_host.h"
#include "protocol/layer_data.h"
#include "protocol/states/transfer_state_machine.h"
#include "protocol/tests/layer_fixtures.h"

#include <cstdint>

namespace fuzz {

struct TransferJob {
    explicit TransferJob(std::uint32_t job) : top(registry, &all, job, edition, &states)
    {
        registry.SetTimerHost(&host);
    }

    platform::ManualClock clock;
    protocol::testing::RecordingTrace trace;
    protocol::LayerRegistry registry{clock, trace};
    protocol::ClockTimerHost host{clock, [this](unsigned id) { registry.TimerProc(id); }};
    EditionContext edition;
    ScopedEditionContext current{edition};
    CData_All all;
    protocol::TransferStateMachine states;
    protocol::CLayerPP_Data top;
};

} // namespace fuzz
