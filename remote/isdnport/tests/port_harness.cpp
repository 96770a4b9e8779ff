/*
 * Records the notifications a port sends to its listener and pumps the thread's loop until a
 * test's condition holds. The listener's message handler splits wParam into event and value,
 * stores the result and runs the test's hook for data events. Tests then query the stored events
 * by kind.
 */
#include "port_harness.h"

#include "remote/statview/shared_messages.h"

#include <poll.h>

namespace remote::isdnport::testing {

Listener::Listener()
{
    m_target = std::make_unique<platform::CallbackTarget>("PortTestListener", "", [this](const platform::Message &m) {
        if (m.id != statview::SharedMessages().capiNotification)
            return platform::LResult{0};
        Event e;
        e.event = CapiEventOf(m.wParam);
        e.value = CapiValueOf(m.wParam);
        e.lParam = m.lParam;
        e.sent = m.sent;
        if (e.event == CapiEvent::DataPipeSent || e.event == CapiEvent::DataPipeReceive) {
            const auto *record = reinterpret_cast<const DataPipeReceiveRecord *>(m.lParam);
            e.recordParameter = record->messageParameter;
            e.dataHandle = record->dataHandle;
            if (record->data)
                e.data.assign(record->data, record->data + record->length);
            // The event is stored before the hook runs, so a hook that looks at the listener finds
            // it. The hook gets the local copy, which stays valid if m_events grows meanwhile.
            m_events.push_back(e);
            if (onDataEvent)
                onDataEvent(e);
            return platform::LResult{1};
        }
        m_events.push_back(e);
        return platform::LResult{1};
    });
}

std::optional<Event> Listener::last(CapiEvent event) const
{
    for (auto it = m_events.rbegin(); it != m_events.rend(); ++it)
        if (it->event == event)
            return *it;
    return std::nullopt;
}

int Listener::count(CapiEvent event) const
{
    int n = 0;
    for (const auto &e : m_events)
        n += e.event == event;
    return n;
}

bool PumpUntil(platform::EventLoop &loop, const std::function<bool()> &done, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        loop.processPending();
        // Checked before the deadline, so a condition met by the last pass still counts.
        if (done())
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
        pollfd ready{loop.pollFd(), POLLIN, 0};
        // The 10 ms limit rechecks conditions that change without waking the loop.
        poll(&ready, 1, 10);
    }
}

} // namespace remote::isdnport::testing
