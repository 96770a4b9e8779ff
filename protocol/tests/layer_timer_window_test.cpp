/*
 * Checks that layer timers work when a LayerTimerWindow connects the registry to the event loop.
 * The window installs itself as the registry's timer host when built and withdraws when destroyed,
 * so no test calls SetTimerHost(). Time passes only when the clock is advanced, and the loop must
 * be pumped afterwards for due timers to run.
 */
#include "protocol/layer_data.h"
#include "protocol/layer_timer_window.h"

#include "data/edition_context.h"

#include "layer_fixtures.h"

#include <gtest/gtest.h>

namespace protocol::testing {
namespace {

class Ticking final : public CLayerPP {
public:
    using CLayerPP::CLayerPP;
    void OnTimer() override { ++ticks; }
    int ticks = 0;
};

// The registry's timers run on the real event loop, driven by a manual clock.
class TimersOnTheLoop : public ::testing::Test {
protected:
    platform::ManualClock clock;
    platform::EventLoop loop{clock};
    RecordingTrace trace;
    LayerRegistry registry{clock, trace};
    LayerTimerWindow window{loop, registry};

    // Moves in steps of 10 ms and rounds up, so 25 would advance 30. Pumping after each step lets
    // a periodic timer fire at each of its deadlines instead of finding several overdue at once.
    void Advance(std::int64_t ms)
    {
        for (std::int64_t i = 0; i < ms; i += 10) {
            clock.advance(10);
            loop.pump();
        }
    }
};

TEST_F(TimersOnTheLoop, SlotTimersTickThroughTheLoop)
{
    Ticking first(registry, 256);
    Ticking second(registry, 256);
    EXPECT_EQ(registry.TimerHost(), &window);
    second.TimerStart(100);
    Advance(1000);
    EXPECT_EQ(second.ticks, 10);
    EXPECT_EQ(first.ticks, 0);
    second.TimerStop();
    Advance(500);
    EXPECT_EQ(second.ticks, 10);
}

TEST_F(TimersOnTheLoop, ConnectTimeOutEndsTheTransferInErr)
{
    EditionContext edition;
    CLayerPP_Data data(registry, nullptr, kJobReadConfig, edition, nullptr);
    ScriptedBottom bottom(registry);
    bottom.LinkUp(&data, 0);
    ASSERT_EQ(data.Open(), 1);
    // The bottom is open but never connects. The state holds at 14990 ms and drops to 0 with the
    // step that reaches 15000, when the layer below is closed too.
    Advance(14990);
    EXPECT_EQ(data.GetState(), 0x300u);
    Advance(10);
    EXPECT_EQ(data.GetState(), 0u);
    EXPECT_FALSE(bottom.IsOpen());
}

TEST(LayerTimerWindowLife, LeavesTheRegistryWithoutHostWhenGone)
{
    platform::ManualClock clock;
    platform::EventLoop loop{clock};
    NullTrace trace;
    LayerRegistry registry{clock, trace};
    {
        LayerTimerWindow window{loop, registry};
        EXPECT_EQ(registry.TimerHost(), &window);
    }
    EXPECT_EQ(registry.TimerHost(), nullptr);
}

} // namespace
} // namespace protocol::testing
