#pragma once
// A message target: what a window is to the programs. It has a 32-bit handle that
// any process of the user can post or send to (messaging.h), a class name and a
// title by which others find it, and timers with ids. It lives on the event loop of
// the thread that made it and must be destroyed on that thread; messages to it are
// dropped (and sends fail at once) after that.
//
//   class ControlWindow : public platform::MessageTarget {
//   public:
//       ControlWindow() : MessageTarget("Vemu2ControlProg", "Dravo CTI Layer II Control") {}
//   protected:
//       platform::LResult onMessage(const platform::Message &m) override { ... }
//   };
//
// CallbackTarget takes the handler as a function, for small helpers and tests.

#include "platform/event_loop.h"
#include "platform/message.h"

#include <functional>
#include <string>

namespace platform {

namespace ipc {
struct LoopAccess;
struct TargetEntry;
}

class MessageTarget {
public:
    // On the calling thread's loop (EventLoop::current()).
    explicit MessageTarget(std::string className, std::string title = {}, Handle parent = 0);
    MessageTarget(EventLoop &loop, std::string className, std::string title = {}, Handle parent = 0);
    virtual ~MessageTarget();
    MessageTarget(const MessageTarget &) = delete;
    MessageTarget &operator=(const MessageTarget &) = delete;

    // 0 when the thread had no loop.
    Handle handle() const { return m_handle; }
    EventLoop *loop() const { return m_loop; }
    const std::string &className() const { return m_className; }
    const std::string &title() const { return m_title; }
    void setTitle(std::string title);
    Handle parent() const { return m_parent; }

    // kMsgTimer with wParam = id every intervalMs on the loop's clock.
    bool setTimer(std::uint64_t id, std::int64_t intervalMs);
    bool killTimer(std::uint64_t id);

protected:
    virtual LResult onMessage(const Message &message) = 0;

private:
    friend struct ipc::LoopAccess;
    void attach();
    ipc::TargetEntry directoryEntry() const;

    EventLoop *m_loop = nullptr;
    Handle m_handle = 0;
    bool m_published = false;
    std::string m_className;
    std::string m_title;
    Handle m_parent = 0;
    std::string m_socketPath;
};

class CallbackTarget final : public MessageTarget {
public:
    using Handler = std::function<LResult(const Message &)>;
    CallbackTarget(std::string className, std::string title, Handler handler, Handle parent = 0);
    CallbackTarget(EventLoop &loop, std::string className, std::string title, Handler handler, Handle parent = 0);

protected:
    LResult onMessage(const Message &message) override;

private:
    Handler m_handler;
};

} // namespace platform
