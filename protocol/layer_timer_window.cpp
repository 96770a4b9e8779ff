/*
 * Bridges the layer registry and a platform event loop. Constructing the window makes it the
 * registry's timer host, so the registry must outlive it. Timer ticks come back through onMessage
 * and readable descriptors through the watch callback, both naming the slot they belong to.
 */
#include "protocol/layer_timer_window.h"

#include <sys/epoll.h>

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
    // StopWatching erases the entry it is given, so each round starts again from begin() rather
    // than from an erased iterator.
    while (!m_watches.empty())
        StopWatching(m_watches.begin()->first);
    // Another host may have been set since, and its registration must stay.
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

bool LayerTimerWindow::WatchReadable(unsigned id, int fd)
{
    if (!loop() || fd < 0)
        return false;
    // A slot has one watch: overwriting its id would leave the old watch running with nothing to
    // stop it by.
    StopWatching(id);
    const int watch = loop()->watchFd(fd, EPOLLIN, [this, id](std::uint32_t) { m_registry.ReadableProc(id); });
    if (watch <= 0)
        return false;
    m_watches[id] = watch;
    return true;
}

void LayerTimerWindow::StopWatching(unsigned id)
{
    const auto it = m_watches.find(id);
    if (it == m_watches.end())
        return;
    if (loop())
        loop()->unwatchFd(it->second);
    m_watches.erase(it);
}

platform::LResult LayerTimerWindow::onMessage(const platform::Message &message)
{
    if (message.id == platform::kMsgTimer)
        m_registry.TimerProc(static_cast<std::uintptr_t>(message.wParam));
    return 0;
}

} // namespace protocol
