/*
 * Exercises the base layer and its registry: slot allocation, periodic timers, the open and
 * connected states, linking, and the blocking wait. Calls such as Open(), Write() and Close()
 * enter at the top and work down to a ScriptedBottom, while events enter at the bottom and climb.
 * Time is a manual clock, so tick counts and waits are exact. Stacks are linked by calling
 * LinkUp() on the lower layer with the upper one as argument.
 */
#include "protocol/clock_timer_host.h"
#include "protocol/layer.h"

#include "layer_fixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace protocol::testing {
namespace {

// Declaration order matters: the registry takes the clock and the trace, and the host's callback
// uses the registry. The host is not installed here; a test that needs running timers calls
// SetTimerHost() itself.
class LayerBase : public ::testing::Test {
protected:
    platform::ManualClock clock;
    RecordingTrace trace;
    LayerRegistry registry{clock, trace};
    ClockTimerHost host{clock, [this](unsigned id) { registry.TimerProc(id); }};
};

// Counts its timer ticks.
class TickingLayer final : public CLayerPP {
public:
    using CLayerPP::CLayerPP;
    void OnTimer() override { ++ticks; }
    int ticks = 0;
};

TEST(LstPtr, SlotsAreTakenLowestFirstAndLookupsAreBounded)
{
    CLst_Ptr table(3);
    int a = 0, b = 0, c = 0, d = 0;
    EXPECT_EQ(table.Add(&a), &a);
    EXPECT_EQ(table.Add(&b), &b);
    EXPECT_EQ(table.Add(&c), &c);
    EXPECT_EQ(table.Add(&d), nullptr);
    EXPECT_EQ(table.IndexOf(&b), 1);
    EXPECT_EQ(table.Remove(&b), &b);
    EXPECT_EQ(table.Remove(&b), nullptr);
    EXPECT_EQ(table.IndexOf(&b), -1);
    EXPECT_EQ(table.Add(&d), &d);
    EXPECT_EQ(table.IndexOf(&d), 1);
    EXPECT_EQ(table.Get(2), &c);
    EXPECT_EQ(table.Get(3), nullptr);
    // The largest index is also what a failed IndexOf(), -1, turns into when converted to
    // std::size_t, so it has to be rejected like 3, the first index past the end.
    EXPECT_EQ(table.Get(~std::size_t{0}), nullptr);
}

TEST_F(LayerBase, NinthLayerGetsNoSlotAndRefusesToOpen)
{
    std::vector<std::unique_ptr<CLayerPP>> layers;
    for (int i = 0; i < 8; ++i) {
        layers.push_back(std::make_unique<CLayerPP>(registry, 256));
        EXPECT_EQ(layers.back()->Slot(), i);
    }
    ScriptedBottom ninth(registry);
    CLayerPP above(registry, 256); // a tenth, also without a slot
    above.LinkUp(nullptr, 0);
    ninth.LinkUp(&above, 0);
    EXPECT_EQ(ninth.Slot(), -1);
    // Open() must fail in the layer itself, before it passes the call down: the layer below is
    // linked, yet its open counter stays at 0.
    EXPECT_EQ(above.Open(), 0);
    EXPECT_FALSE(above.IsOpen());
    EXPECT_EQ(ninth.opens, 0);
    EXPECT_TRUE(trace.Contains("CLayerPP: CLayerPP Open() No registry slot!"));

    // Its timers do nothing; a freed slot goes to the next new layer.
    ninth.TimerStart(100);
    EXPECT_FALSE(host.NextDeadlineMs().has_value());
    layers[3].reset();
    CLayerPP next(registry, 256);
    EXPECT_EQ(next.Slot(), 3);
}

TEST_F(LayerBase, TimersArePeriodicPerSlotAndStopWithTheLayer)
{
    registry.SetTimerHost(&host);
    auto layer = std::make_unique<TickingLayer>(registry, 256);
    TickingLayer other(registry, 256);
    layer->TimerStart(100);
    other.TimerStart(250);
    // In 1000 ms the 100 ms timer fires 10 times and the 250 ms timer 4 times, at 250, 500, 750
    // and 1000.
    RunTimersFor(clock, host, 1000);
    EXPECT_EQ(layer->ticks, 10);
    EXPECT_EQ(other.ticks, 4);

    // Re-arming restarts the interval.
    RunTimersFor(clock, host, 50);
    // Re-armed at 1050 ms, the timer is next due at 1150. The old schedule would have fired at
    // 1100, so an unchanged count at 1149 shows that the interval started afresh.
    layer->TimerStart(100);
    RunTimersFor(clock, host, 99);
    EXPECT_EQ(layer->ticks, 10);
    RunTimersFor(clock, host, 1);
    EXPECT_EQ(layer->ticks, 11);

    // The timer id is the slot number, and this layer was created first, so it holds slot 0.
    // Destroying it must disarm that timer, or the host would go on calling TimerProc() for an
    // empty slot.
    EXPECT_TRUE(host.IsArmed(0));
    layer.reset();
    EXPECT_FALSE(host.IsArmed(0));
    other.TimerStop();
    EXPECT_FALSE(host.NextDeadlineMs().has_value());
}

TEST_F(LayerBase, WithoutATimerHostTimersDoNothing)
{
    TickingLayer layer(registry, 256);
    EXPECT_EQ(layer.TimerStart(100), 1);
    EXPECT_EQ(layer.TimerStop(), 1);
    EXPECT_FALSE(host.NextDeadlineMs().has_value());
}

TEST_F(LayerBase, TimerProcForAnEmptyOrInvalidSlotIsTracedAndLeftRunning)
{
    registry.SetTimerHost(&host);
    CLayerPP layer(registry, 256);
    host.SetTimer(5, 100); // a stray timer on an empty slot
    RunTimersFor(clock, host, 100);
    EXPECT_TRUE(trace.Contains("CLayerPP: TimerProc() invalid idEvent!"));
    EXPECT_TRUE(trace.Contains("CLayerPP: 0x00000005"));
    EXPECT_TRUE(host.IsArmed(5));

    trace.lines.clear();
    // Slots run from 0 to 7, so 8 is the first id outside the table. The trace then holds the
    // message, the id in hex, and one line for each slot of the table.
    registry.TimerProc(8);
    ASSERT_EQ(trace.lines.size(), 2u + LayerRegistry::kSlots);
    EXPECT_EQ(trace.lines[0], "CLayerPP: TimerProc() invalid idEvent!");
    EXPECT_EQ(trace.lines[1], "CLayerPP: 0x00000008");
    EXPECT_EQ(trace.lines[2].rfind("CLst_Ptr: ", 0), 0u);
}

TEST_F(LayerBase, OpenCloseReadWriteFollowTheFlags)
{
    CLayerPP top(registry, 256);
    EXPECT_EQ(top.Open(), 0) << "no layer below";
    EXPECT_FALSE(top.IsOpen());
    EXPECT_TRUE(trace.Contains("CLayerPP: CLayerPP Open() No down Layer!"));

    ScriptedBottom bottom(registry);
    bottom.LinkUp(&top, 0x40);
    EXPECT_EQ(top.Lower(), &bottom);
    EXPECT_EQ(top.Close(), 1) << "closing a closed layer";
    EXPECT_EQ(bottom.closes, 0);

    // Opening takes the state from 0x300 to 0xF00, which adds the bits 0xC00; connecting then
    // clears 0x100 and leaves 0xE00. Close() has to restore 0x300 exactly, whatever happened in
    // between.
    EXPECT_EQ(top.GetState(), 0x300u);
    EXPECT_EQ(top.Open(), 1);
    EXPECT_EQ(top.Open(), 0) << "already open";
    EXPECT_TRUE(top.IsOpen());
    EXPECT_EQ(bottom.opens, 1);
    EXPECT_EQ(top.GetState(), 0xF00u);

    const std::uint8_t data[] = {1, 2, 3};
    std::uint8_t buffer[16];
    EXPECT_EQ(top.Write(data, 3), 0);
    EXPECT_EQ(top.Read(buffer, sizeof buffer), 0);
    EXPECT_TRUE(bottom.written.empty());
    EXPECT_TRUE(trace.Contains("CLayerPP: CLayerPP Write() Not connected!"));

    bottom.Connect();
    EXPECT_EQ(top.GetState(), 0xE00u);
    EXPECT_EQ(top.Write(data, 3), 3);
    ASSERT_EQ(bottom.written.size(), 1u);

    // A bottom layer's negative code is "not sent" for everyone above.
    bottom.writeResult = -11;
    EXPECT_EQ(top.Write(data, 3), 0);

    EXPECT_EQ(top.Close(), 1);
    EXPECT_EQ(bottom.closes, 1);
    EXPECT_EQ(top.GetState(), 0x300u);
}

TEST_F(LayerBase, FailingLowerOpenLeavesTheLayerClosed)
{
    CLayerPP top(registry, 256);
    ScriptedBottom bottom(registry);
    bottom.LinkUp(&top, 0);
    // The bottom now answers Open() with 0, and the layer above must not mark itself open on the
    // strength of its own call.
    bottom.openResult = 0;
    EXPECT_EQ(top.Open(), 0);
    EXPECT_FALSE(top.IsOpen());
    EXPECT_TRUE(trace.Contains("CLayerPP: CLayerPP Open() down Layer open fails!"));
}

TEST_F(LayerBase, DisconnectReachesTheTopFirstThenClosesEveryLayer)
{
    TopProbe top(registry);
    CLayerPP middle1(registry, 256);
    CLayerPP middle2(registry, 256);
    ScriptedBottom bottom(registry);
    middle1.LinkUp(&top, 0);
    middle2.LinkUp(&middle1, 0);
    bottom.LinkUp(&middle2, 0);
    ASSERT_EQ(top.Open(), 1);
    bottom.Connect();
    EXPECT_EQ(top.events, std::vector<std::uint32_t>{IND_CONNECT});
    EXPECT_TRUE(middle1.IsConnected());

    // An event code the middle layers do not know is traced but still handed up, so the probe sees
    // it unchanged.
    bottom.OnRx(0x123, -1, 0, 0);
    EXPECT_EQ(top.events.back(), 0x123u);
    EXPECT_TRUE(trace.Contains("CLayerPP: CLayerPP OnRx() Unknown!"));

    // The event climbs to the probe, whose handler calls Close() while the layers below are still
    // inside their own OnRx(). That nested call has to bring each of the four layers back to the
    // closed state.
    bottom.Disconnect();
    EXPECT_EQ(top.events.back(), IND_DISCONNECT);
    for (CLayerPP *layer : std::initializer_list<CLayerPP *>{&top, &middle1, &middle2, &bottom})
        EXPECT_EQ(layer->GetState(), 0x300u) << layer->GetName();
}

TEST_F(LayerBase, UnlinkAndDestructionClearBothSides)
{
    CLayerPP top(registry, 256);
    auto middle = std::make_unique<CLayerPP>(registry, 256);
    CLayerPP bottom(registry, 256);
    middle->LinkUp(&top, 0);
    bottom.LinkUp(middle.get(), 0);
    middle.reset();
    EXPECT_EQ(top.Lower(), nullptr);
    EXPECT_EQ(bottom.Upper(), nullptr);
    // The middle layer was the second one created and so held slot 1, which its destructor must
    // give back.
    EXPECT_EQ(registry.Slots().Get(1), nullptr);
}

TEST_F(LayerBase, WaitMsWaitsALittleMoreThanAsked)
{
    clock.advance(999); // the wait spans a change of second
    std::int64_t stepped = 0;
    // The wait loop relies on this step to move the manual clock. Steps are capped at the
    // remaining time, because 1501 is not a multiple of 7 and a full last step would overshoot the
    // exact totals checked below.
    registry.SetWaitStep([&](std::int64_t remaining) {
        stepped += 1;
        clock.advance(remaining > 7 ? 7 : remaining);
    });
    const std::int64_t start = clock.monotonicMs();
    CLayerPP layer(registry, 256);
    layer.WaitMs(300);
    // The wait ends only once more than the requested time has passed, hence 301 for 300 and 1501
    // for 1500.
    EXPECT_EQ(clock.monotonicMs() - start, 301);
    EXPECT_GT(stepped, 1);
    layer.WaitMs(1500); // also beyond one second
    EXPECT_EQ(clock.monotonicMs() - start, 301 + 1501);
}

} // namespace
} // namespace protocol::testing
