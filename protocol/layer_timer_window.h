#pragma once
// The layers' timers on the program's event loop: a hidden message target that arms the
// registry's timers (id = slot) and hands each tick to LayerRegistry::TimerProc. The program
// makes one on its loop thread after the loop exists; while it lives it is the registry's timer
// host. Its ticks also arrive inside nested loops (modal dialogs), as the transfers need, and so
// do the wake-ups of the descriptors it watches for the layers.

#include "protocol/layer_registry.h"
#include "protocol/layer_timer_host.h"

#include "platform/message_target.h"

#include <map>

namespace protocol {

class LayerTimerWindow final : public platform::MessageTarget, public LayerTimerHost {
public:
    explicit LayerTimerWindow(LayerRegistry &registry);
    LayerTimerWindow(platform::EventLoop &loop, LayerRegistry &registry);
    ~LayerTimerWindow() override;

    void SetTimer(unsigned id, std::uint32_t intervalMs) override;
    void KillTimer(unsigned id) override;
    bool WatchReadable(unsigned id, int fd) override;
    void StopWatching(unsigned id) override;

protected:
    platform::LResult onMessage(const platform::Message &message) override;

private:
    LayerRegistry &m_registry;
    std::map<unsigned, int> m_watches; // slot -> the loop's watch id
};

} // namespace protocol
