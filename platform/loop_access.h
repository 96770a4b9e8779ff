#pragma once
// What the messaging code inside platform/ needs of a loop and of the local targets
// (internal to platform/; programs use event_loop.h, message_target.h, messaging.h).

#include "platform/event_loop.h"
#include "platform/message.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {
class MessageTarget;
}

namespace platform::ipc {

// A sender in this process waiting for a handler on another thread.
struct SendWaiter {
    std::mutex lock;
    std::condition_variable doneSignal;
    bool done = false;
    bool noTarget = false;
    LResult result = 0;
};

struct LoopAccess {
    // Thread-safe: queues a message for a target of `loop`; `waiter` for sends.
    static void enqueue(EventLoop &loop, Message message, std::shared_ptr<SendWaiter> waiter);
    // On the loop's thread: runs the target's handler now; false when it is not there.
    static bool dispatchNow(EventLoop &loop, const Message &message, LResult *result);
    // The socket other processes reach this loop at, made on first use ("" if none).
    static std::string socketPath(EventLoop &loop);
    static void dropTimersOf(EventLoop &loop, Handle target);
    static bool onOwnerThread(const EventLoop &loop);
    static LResult deliver(MessageTarget &target, const Message &message);
    // On the loop's thread, while it waits for another process's answer: the
    // descriptors by which sends to its targets arrive, and serving just those
    // sends (posts stay queued for the loop's next round).
    static std::vector<int> sendSourceFds(EventLoop &loop);
    static void serveSends(EventLoop &loop, const std::vector<int> &readyFds);
    // After serving: makes sure a host loop looks at what arrived meanwhile.
    static void endServingSends(EventLoop &loop);
};

// The table of this process's targets; every function is thread-safe.
struct LocalTargetInfo {
    EventLoop *loop = nullptr;
    MessageTarget *target = nullptr;
    std::string className;
    std::string title;
    Handle parent = 0;
};
void registerLocal(Handle handle, LocalTargetInfo info);
void setLocalTitle(Handle handle, const std::string &title);
// false when it was not there (its loop went first).
bool unregisterLocal(Handle handle);
void unregisterLoop(EventLoop *loop);
// Runs `fn` with the target's loop under the table lock (so the loop stays alive);
// false when the handle is not a target of this process.
bool withLocalLoop(Handle handle, const std::function<void(EventLoop &)> &fn);
// The target if it belongs to `loop` (only meaningful on that loop's thread).
MessageTarget *localTargetOn(Handle handle, const EventLoop *loop);
// Calls fn for each local target under the table lock.
void forEachLocal(const std::function<void(Handle, const LocalTargetInfo &)> &fn);
bool isLocal(Handle handle);

} // namespace platform::ipc
