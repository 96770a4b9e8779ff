#pragma once
// The "main window" that owns the layers' timers. Timers are periodic like window timers: once
// armed, a timer fires every interval until it is killed, and arming an armed timer restarts it.
// The identifier is the layer's registry slot. A host calls LayerRegistry::TimerProc(id) when a
// timer fires, and LayerRegistry::ReadableProc(id) when a descriptor a layer gave it is readable; ClockTimerHost is the host on a platform::Clock (the program's loop drives it,
// tests drive it on a ManualClock).

#include <cstdint>

namespace protocol {

class LayerTimerHost {
public:
    virtual ~LayerTimerHost() = default;
    virtual void SetTimer(unsigned id, std::uint32_t intervalMs) = 0;
    virtual void KillTimer(unsigned id) = 0;
    // Calls LayerRegistry::ReadableProc(id) whenever `fd` is readable, until StopWatching(id).
    // False when the host watches no descriptors; the layer then relies on its timer.
    virtual bool WatchReadable(unsigned /*id*/, int /*fd*/) { return false; }
    virtual void StopWatching(unsigned /*id*/) {}
};

} // namespace protocol
