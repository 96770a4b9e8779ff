#include "protocol/clock_timer_host.h"

#include <utility>

namespace protocol {

ClockTimerHost::ClockTimerHost(const platform::Clock &clock, FireFn fire)
    : m_clock(clock), m_fire(std::move(fire))
{
}

void ClockTimerHost::SetTimer(unsigned id, std::uint32_t intervalMs)
{
    // A zero interval would fire without end inside one RunDue; a window timer takes it as 1 ms.
    const std::uint32_t interval = intervalMs == 0 ? 1 : intervalMs;
    m_timers[id] = Timer{interval, m_clock.monotonicMs() + interval};
}

void ClockTimerHost::KillTimer(unsigned id)
{
    m_timers.erase(id);
}

std::optional<std::int64_t> ClockTimerHost::NextDeadlineMs() const
{
    std::optional<std::int64_t> next;
    for (const auto &[id, timer] : m_timers) {
        if (!next || timer.deadlineMs < *next)
            next = timer.deadlineMs;
    }
    return next;
}

std::optional<std::uint32_t> ClockTimerHost::IntervalOf(unsigned id) const
{
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return std::nullopt;
    return it->second.intervalMs;
}

int ClockTimerHost::RunDue()
{
    const std::int64_t now = m_clock.monotonicMs();
    int fired = 0;
    // Each pass takes the earliest due timer afresh, since a callback may change the table.
    // A timer fires at most once per call, like a window timer that does not queue its ticks.
    std::map<unsigned, bool> done;
    for (;;) {
        auto due = m_timers.end();
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
            if (it->second.deadlineMs <= now && !done[it->first] &&
                (due == m_timers.end() || it->second.deadlineMs < due->second.deadlineMs))
                due = it;
        }
        if (due == m_timers.end())
            return fired;
        const unsigned id = due->first;
        done[id] = true;
        due->second.deadlineMs = now + due->second.intervalMs;
        ++fired;
        m_fire(id);
    }
}

void RunTimersFor(platform::ManualClock &clock, ClockTimerHost &host, std::int64_t ms)
{
    const std::int64_t target = clock.monotonicMs() + ms;
    for (;;) {
        const auto next = host.NextDeadlineMs();
        if (!next || *next > target)
            break;
        if (*next > clock.monotonicMs())
            clock.advance(*next - clock.monotonicMs());
        host.RunDue();
    }
    if (target > clock.monotonicMs())
        clock.advance(target - clock.monotonicMs());
}

} // namespace protocol
