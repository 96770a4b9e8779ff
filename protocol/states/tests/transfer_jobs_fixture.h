#pragma once
// The job states on the transfer layer over a scripted PABX, on a manual clock. The PABX is the
// simulator's block store: a read request gets the block stored under it (or, when none is,
// its own payload back, which no record takes: the chains, frame counts and progress do not
// depend on what the records hold), a write gets the acknowledgement. Every frame gets one
// reply, unless a fault row asks for a duplicate, a short one or none.

#include "protocol/states/transfer_state_machine.h"

#include "data/all/cdata_all.h"
#include "data/edition_context.h"
#include "protocol/clock_timer_host.h"
#include "protocol/layer_data.h"
#include "sim/pabx/block_store.h"
#include "layer_fixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace protocol::testing {

struct ReplyFaults {
    std::optional<std::size_t> duplicateAt; // the reply to frame k comes twice
    std::optional<std::size_t> shortAt;     // the reply to frame k lacks its last byte
};

class TransferJobs : public ::testing::Test {
protected:
    void SetUp() override { registry.SetTimerHost(&host); }

    void Start(std::uint32_t job);
    // The least a PABX must answer for a configuration read to count: the base board's port 2,
    // which gives the model, and with it the identity (global block 0) of this firmware text.
    void PutModel();
    void PutModelAndIdentity(const char *version = "V4.20");
    // Answers frames until the job stops or `silentAfter` frames were answered.
    void Serve(std::size_t silentAfter = SIZE_MAX);
    void Finish(); // closes and drops the layer, for the next row
    std::size_t Count(std::uint8_t command) const;
    // The frames sent whose payload starts with these bytes.
    std::size_t CountStarting(std::uint8_t command, const Bytes &payloadStart) const;
    // The states' trace lines ("State_...()"), Idle left out.
    std::vector<std::string> StateLines() const;
    // Whether any trace line holds the text.
    bool TraceHolds(std::string_view text) const;

    platform::ManualClock clock;
    RecordingTrace trace;
    LayerRegistry registry{clock, trace};
    ClockTimerHost host{clock, [this](unsigned id) { registry.TimerProc(id); }};
    EditionContext edition;
    ScopedEditionContext current{edition};
    CData_All all;
    TransferStateMachine states;
    ScriptedBottom bottom{registry};
    std::unique_ptr<CLayerPP_Data> data;
    sim::pabx::BlockStore pabx;
    ReplyFaults faults;
};

} // namespace protocol::testing
