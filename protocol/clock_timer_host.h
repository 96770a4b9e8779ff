#pragma once
// Periodic timers on a platform::Clock. RunDue() fires every timer whose time has come, in order
// of their deadlines; the program calls it from its loop (NextDeadlineMs() says when), a test
// calls it after moving a ManualClock. A timer callback may arm, kill or re-arm any timer.

#include "protocol/layer_timer_host.h"
#include "platform/clock.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

namespace protocol {

class ClockTimerHost final : public LayerTimerHost {
public:
    using FireFn = std::function<void(unsigned id)>;

    ClockTimerHost(const platform::Clock &clock, FireFn fire);

    void SetTimer(unsigned id, std::uint32_t intervalMs) override;
    void KillTimer(unsigned id) override;

    // Fires the due timers; returns how many fired.
    int RunDue();
    std::optional<std::int64_t> NextDeadlineMs() const;
    bool IsArmed(unsigned id) const { return m_timers.count(id) != 0; }
    std::optional<std::uint32_t> IntervalOf(unsigned id) const;

private:
    struct Timer {
        std::uint32_t intervalMs;
        std::int64_t deadlineMs;
    };
    const platform::Clock &m_clock;
    FireFn m_fire;
    std::map<unsigned, Timer> m_timers;
};

// Moves the manual clock forward by ms in steps that stop at every timer deadline on the way, so
// each timer fires at its own time (a 100 ms poll fires ten times in a second).
void RunTimersFor(platform::ManualClock &clock, ClockTimerHost &host, std::int64_t ms);

} // namespace protocol
