#pragma once
// A timer host that also takes the descriptors the layers give it to watch, for tests on a
// manual clock: its timers are a ClockTimerHost's, and the test looks at the descriptors itself
// (poll, or just the record) and calls LayerRegistry::ReadableProc.

#include "protocol/clock_timer_host.h"

#include <map>

namespace protocol::testing {

class WatchingHost final : public LayerTimerHost {
public:
    explicit WatchingHost(ClockTimerHost &timers) : m_timers(timers) {}
    void SetTimer(unsigned id, std::uint32_t intervalMs) override { m_timers.SetTimer(id, intervalMs); }
    void KillTimer(unsigned id) override { m_timers.KillTimer(id); }
    bool WatchReadable(unsigned id, int fd) override
    {
        if (fd < 0)
            return false;
        watched[id] = fd;
        return true;
    }
    void StopWatching(unsigned id) override { watched.erase(id); }

    std::map<unsigned, int> watched; // slot -> descriptor

private:
    ClockTimerHost &m_timers;
};

} // namespace protocol::testing
