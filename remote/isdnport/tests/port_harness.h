#pragma once
// What the port's tests share: a thread loop to pump, a listener target that
// records every "CAPI notification" (with a copy of the data of the two data
// events, whose record is valid only inside the handler), and an optional
// action run inside the handler, as a user that calls back into the port would.

#include "platform/event_loop.h"
#include "platform/message_target.h"
#include "remote/include/capi_notification.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace remote::isdnport::testing {

struct Event {
    CapiEvent event{};
    std::uint16_t value = 0;
    std::int64_t lParam = 0;
    bool sent = false;
    // The data events: what the record said while the event was handled.
    std::uintptr_t recordParameter = 0;
    std::uint16_t dataHandle = 0;
    std::vector<std::uint8_t> data;
};

class Listener {
public:
    Listener();
    platform::Handle handle() const { return m_target->handle(); }
    const std::vector<Event> &events() const { return m_events; }
    void clear() { m_events.clear(); }
    std::optional<Event> last(CapiEvent event) const;
    int count(CapiEvent event) const;
    // Run inside the handler of each data event.
    std::function<void(const Event &)> onDataEvent;

private:
    std::vector<Event> m_events;
    std::unique_ptr<platform::CallbackTarget> m_target;
};

// Pumps the calling thread's loop until done() holds or timeoutMs of real time
// have passed (the exchange runs on real time).
bool PumpUntil(platform::EventLoop &loop, const std::function<bool()> &done, int timeoutMs = 5000);

} // namespace remote::isdnport::testing
