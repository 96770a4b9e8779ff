#pragma once
// What every transfer of the program runs on: the event loop of the GUI thread (hosted in Qt's
// loop, so it keeps running under the modal transfer dialog), the layer registry and the window
// that carries the layers' timers. The program makes one at start; a test makes one per case.

#include "platform/event_loop.h"
#include "protocol/layer_registry.h"
#include "protocol/layer_timer_window.h"

namespace config::transfer {

class TransferRuntime {
public:
    explicit TransferRuntime(platform::EventLoop &loop, protocol::LayerTrace &trace = protocol::ProgramTrace())
        : m_loop(loop), m_registry(loop.clock(), trace), m_timers(loop, m_registry) {}

    platform::EventLoop &Loop() { return m_loop; }
    protocol::LayerRegistry &Registry() { return m_registry; }

private:
    platform::EventLoop &m_loop;
    protocol::LayerRegistry m_registry;
    protocol::LayerTimerWindow m_timers;
};

} // namespace config::transfer
