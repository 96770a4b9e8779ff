#include "protocol/layer_timer_window.h"

namespace protocol {

namespace {
constexpr const char *kClassName = "CLayerPP_Timers";
}

LayerTimerWindow::LayerTimerWindow(LayerRegistry &registry) : MessageTarget(kClassName), m_registry(registry)
{
    m_registry.SetTimerHost(this);
}

LayerTimerWindow::LayerTimerWindow(platform::EventLoop &loop, LayerRegistry &registry)
    : MessageTarget(loop, kClassName), m_registry(registry)
{
    m_registry.SetTimerHost(this);
}

LayerTimerWindow::~LayerTimerWindow()
{
    if (m_registry.TimerHost() == this)
        m_registry.SetTimerHost(nullptr);
}

void LayerTimerWindow::SetTimer(unsigned id, std::uint32_t intervalMs)
{
    setTimer(id, intervalMs);
}

void LayerTimerWindow::KillTimer(unsigned id)
{
    killTimer(id);
}

platform::LResult LayerTimerWindow::onMessage(const platform::Message &message)
{
    if (message.id == platform::kMsgTimer)
        m_registry.TimerProc(static_cast<std::uintptr_t>(message.wParam));
    return 0;
}

} // namespace protocol
