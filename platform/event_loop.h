#pragma once
// The per-thread event loop behind message targets, their timers and the
// descriptors a program waits on (serial ports, process handles, sockets).
//
// A thread makes one EventLoop; targets made on that thread (message_target.h) get
// their messages and timers through it. Inside a Qt program a QtLoopHost
// (platform/qt/qt_loop_host.h) runs it from Qt's own loop; a test pumps it itself:
//
//   platform::ManualClock clock;
//   platform::EventLoop loop(clock);
//   platform::CallbackTarget t("Probe", "", [](const platform::Message &m) { ...; return 0; });
//   t.setTimer(0x1200, 1000);
//   clock.advance(1000);
//   loop.pump();                      // the kMsgTimer for 0x1200 is handled here
//
// Order within one round, as programs expect: sent messages first, then posted ones
// in the order they came, then expired timers. Handlers may run nested loops (a
// modal dialog); processPending() may then be called again from inside a handler.

#include "platform/clock.h"
#include "platform/message.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

namespace ipc {
struct LoopAccess;
}

class EventLoop {
public:
    explicit EventLoop(Clock &clock = SystemClock::instance());
    ~EventLoop();
    EventLoop(const EventLoop &) = delete;
    EventLoop &operator=(const EventLoop &) = delete;

    // The loop made on the calling thread, or nullptr.
    static EventLoop *current();
    Clock &clock() const;

    // Does everything that is due now (ready descriptors, queued messages, expired
    // timers) without waiting; returns how many things it handled.
    int processPending();
    // processPending() until nothing is left (at most maxRounds rounds).
    int pump(int maxRounds = 1000);
    // For programs and helper processes without Qt: waits and processes until quit().
    int run();
    void quit(int exitCode = 0);

    // Readable whenever processPending() has descriptor or message work (for Qt).
    int pollFd() const;
    // Time until the next timer expires on the loop's clock (0 when overdue).
    std::optional<std::int64_t> msUntilNextTimer() const;
    // Makes pollFd() readable; thread-safe. Call after moving a ManualClock under a
    // host loop so it looks at the timers again.
    void wake();

    // Calls `handler` from processPending() while `fd` is ready for `events`
    // (EPOLLIN, EPOLLOUT, ...). Level-triggered: the handler must read or unwatch.
    using FdHandler = std::function<void(std::uint32_t events)>;
    int watchFd(int fd, std::uint32_t events, FdHandler handler);
    void unwatchFd(int watchId);

    // Periodic timer of a target: every intervalMs the target gets kMsgTimer with
    // wParam = timerId. Setting a running timer again restarts it.
    bool setTimer(Handle target, std::uint64_t timerId, std::int64_t intervalMs);
    bool killTimer(Handle target, std::uint64_t timerId);

private:
    friend struct ipc::LoopAccess;
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace platform
