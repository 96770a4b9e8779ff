#pragma once
// The layer registry: the table of the live protocol layers of one program, whose slot number is
// each layer's timer identifier, together with what the layers share: the clock, the timer host
// (the program's main window) and the trace. The program builds one at start and hands it to
// every layer it constructs; a test builds one per case. Nothing here is a hidden global.

#include "protocol/layer_timer_host.h"
#include "protocol/layer_trace.h"
#include "protocol/lst_ptr.h"
#include "platform/clock.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace protocol {

class CLayerPP;

class LayerRegistry {
public:
    static constexpr std::size_t kSlots = 8;

    explicit LayerRegistry(const platform::Clock &clock, LayerTrace &trace = ProgramTrace());
    LayerRegistry(const LayerRegistry &) = delete;
    LayerRegistry &operator=(const LayerRegistry &) = delete;

    CLst_Ptr &Slots() { return m_slots; }
    const CLst_Ptr &Slots() const { return m_slots; }

    // The host that arms the timers; without one, TimerStart and TimerStop do nothing.
    void SetTimerHost(LayerTimerHost *host) { m_host = host; }
    LayerTimerHost *TimerHost() const { return m_host; }

    // Called by the timer host when timer `id` fires: runs the OnTimer of the layer in that slot.
    void TimerProc(std::uintptr_t id);
    // Called by the timer host when the descriptor that slot `id` watches is readable.
    void ReadableProc(std::uintptr_t id);

    const platform::Clock &Clock() const { return m_clock; }
    LayerTrace &Trace() const { return m_trace; }

    // Blocks the calling thread for a little more than ms milliseconds on the clock; nothing else
    // runs meanwhile. The step function does the waiting between two looks at the clock (a short
    // sleep by default; a test on a ManualClock moves its clock instead).
    void WaitMs(std::uint32_t ms);
    void SetWaitStep(std::function<void(std::int64_t remainingMs)> step) { m_waitStep = std::move(step); }

private:
    const platform::Clock &m_clock;
    LayerTrace &m_trace;
    CLst_Ptr m_slots{kSlots};
    LayerTimerHost *m_host = nullptr;
    std::function<void(std::int64_t)> m_waitStep;
};

} // namespace protocol
