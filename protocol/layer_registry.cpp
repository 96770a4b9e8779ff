/*
 * Delivers the host's timer ticks and readable notices to the layer whose slot number is the id,
 * and blocks callers for a time measured on the shared clock. The slot is looked up on each call,
 * so a layer that has left the table is not called.
 */
#include "protocol/layer_registry.h"

#include "protocol/layer.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <thread>

namespace protocol {

LayerRegistry::LayerRegistry(const platform::Clock &clock, LayerTrace &trace)
    : m_clock(clock), m_trace(trace)
{
}

void LayerRegistry::TimerProc(std::uintptr_t id)
{
    auto *layer = static_cast<CLayerPP *>(m_slots.Get(id));
    if (layer != nullptr) {
        layer->OnTimer();
        return;
    }
    // A tick for a slot that has no layer: reported, and the timer is left as it is.
    char text[32];
    std::snprintf(text, sizeof text, "0x%08" PRIxPTR, id);
    m_trace.Line("CLayerPP", "TimerProc() invalid idEvent!");
    m_trace.Line("CLayerPP", text);
    m_slots.Dump(m_trace);
}

void LayerRegistry::ReadableProc(std::uintptr_t id)
{
    if (auto *layer = static_cast<CLayerPP *>(m_slots.Get(id)))
        layer->OnReadable();
}

void LayerRegistry::WaitMs(std::uint32_t ms)
{
    const std::int64_t start = m_clock.monotonicMs();
    for (;;) {
        const std::int64_t elapsed = m_clock.monotonicMs() - start;
        // Strictly greater, so a wait of 300 ends at 301 elapsed. The remaining time passed to the
        // step is therefore at least 1.
        if (elapsed > static_cast<std::int64_t>(ms))
            return;
        const std::int64_t remaining = static_cast<std::int64_t>(ms) + 1 - elapsed;
        if (m_waitStep)
            m_waitStep(remaining);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace protocol
