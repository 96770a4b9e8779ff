/*
 * Runs a thread's message loop over epoll: descriptors, messages from this and other processes,
 * and timers. Other threads put messages into one of two locked queues and wake the loop through
 * an eventfd; other processes connect to a Unix socket whose packets end up in the same queues. A
 * round handles descriptors first, then messages, then timers, so a packet just read is dispatched
 * in the same round. Sent messages have someone waiting for an answer and go ahead of posted ones.
 * While the thread itself waits for a send, it can serve incoming sends alone, and posted messages
 * stay queued.
 */
#include "platform/event_loop.h"

#include "platform/ipc_wire.h"
#include "platform/loop_access.h"
#include "platform/runtime_dir.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <deque>
#include <map>
#include <random>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

// The first loop created on the thread and still alive; a second one does not replace it.
thread_local EventLoop *t_current = nullptr;

// What a token in the epoll set stands for.
enum class SourceKind { Wake, Listen, Connection, Watch };

// The loop owns and closes the descriptor of every kind except Watch, which stays the caller's.
struct Source {
    SourceKind kind = SourceKind::Watch;
    int fd = -1;
    EventLoop::FdHandler handler; // Watch
    pid_t peerPid = 0;            // Connection
};

// A sent message carries a waiter or a reply token, depending on where the sender lives. A posted
// message from another process has neither.
struct Item {
    Message message;
    std::shared_ptr<ipc::SendWaiter> waiter; // a sender in this process
    std::uint64_t replyToken = 0;            // a sender in another process
};

struct Timer {
    std::int64_t intervalMs = 0;
    std::int64_t dueMs = 0;
    // Changes with every setTimer, so a round can tell a timer that was set again from the one it
    // found due.
    std::uint64_t generation = 0;
};

using TimerKey = std::pair<Handle, std::uint64_t>;

} // namespace

struct EventLoop::Impl {
    Clock *clock = nullptr;
    EventLoop *self = nullptr;
    std::thread::id owner;
    int epollFd = -1;
    int wakeFd = -1;

    std::map<std::uint64_t, Source> sources; // by token; loop thread only
    // Starts at 1 because 0 means failure in addSource and "no reply wanted" in an Item. Tokens
    // are not reused, unlike descriptor numbers, so a late event cannot hit a newer source.
    std::uint64_t nextToken = 1;

    std::string socketPath;
    // Set on the first attempt whatever its outcome, so a failed socket is not tried again.
    bool socketTried = false;

    // Guards both queues. It is not held while a handler runs, so handlers may queue messages
    // themselves.
    std::mutex queueLock;
    std::deque<Item> sentQueue;
    std::deque<Item> postedQueue;

    mutable std::mutex timerLock;
    std::map<TimerKey, Timer> timers;
    std::uint64_t timerGeneration = 0;

    bool quitRequested = false;
    int exitCode = 0;
    bool wokenWhileServing = false; // a wake-up drained while a send waited

    // Returns the new token, or 0 when epoll refuses. The descriptor then stays open and is left
    // to the caller.
    std::uint64_t addSource(Source source, std::uint32_t events)
    {
        const std::uint64_t token = nextToken++;
        epoll_event ev{};
        ev.events = events;
        ev.data.u64 = token;
        if (::epoll_ctl(epollFd, EPOLL_CTL_ADD, source.fd, &ev) != 0)
            return 0;
        sources.emplace(token, std::move(source));
        return token;
    }

    void removeSource(std::uint64_t token)
    {
        auto it = sources.find(token);
        if (it == sources.end())
            return;
        ::epoll_ctl(epollFd, EPOLL_CTL_DEL, it->second.fd, nullptr);
        // Watched descriptors belong to whoever registered them and are only taken out of the
        // epoll set.
        if (it->second.kind != SourceKind::Watch)
            ::close(it->second.fd);
        sources.erase(it);
    }

    void drainWake()
    {
        std::uint64_t value = 0;
        // The descriptor is non-blocking, so the loop ends as soon as the counter is back at zero.
        while (::read(wakeFd, &value, sizeof value) > 0) {
        }
    }

    // Several wake-ups before the loop gets to run add up in the counter and cause a single round.
    // A write refused by a full counter does no harm, because the descriptor is readable already.
    void wake()
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] auto n = ::write(wakeFd, &one, sizeof one);
    }

    // Binds a listening socket under a random name, with up to 32 attempts. On any failure
    // socketPath stays empty, which tells callers that this loop cannot be reached from other
    // processes.
    void openSocket()
    {
        socketTried = true;
        auto dir = runtimeSubdirectory("sockets");
        if (!dir)
            return;
        const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return;
        std::mt19937 pick{std::random_device{}()};
        for (int attempt = 0; attempt < 32; ++attempt) {
            const std::string path = *dir + "/" + formatHandle(pick());
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            // The path must be shorter than the field, so that its terminating zero fits.
            if (path.size() >= sizeof addr.sun_path)
                break;
            std::copy(path.begin(), path.end(), addr.sun_path);
            if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0) {
                ::chmod(path.c_str(), 0600);
                if (::listen(fd, 64) != 0)
                    break;
                Source s;
                s.kind = SourceKind::Listen;
                s.fd = fd;
                if (addSource(std::move(s), EPOLLIN) == 0)
                    break;
                socketPath = path;
                return;
            }
            // Only a name that is already taken is worth another attempt; other errors would come
            // back with any name.
            if (errno != EADDRINUSE)
                break;
        }
        ::close(fd);
    }

    void acceptConnections(int listenFd)
    {
        for (;;) {
            const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            // Usually means that no connection is left; the listening socket is non-blocking, so
            // the loop takes all that wait and then ends here.
            if (fd < 0)
                return;
            ucred cred{};
            socklen_t len = sizeof cred;
            // Only processes of this user may talk to our targets.
            if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != ::geteuid()) {
                ::close(fd);
                continue;
            }
            Source s;
            s.kind = SourceKind::Connection;
            s.fd = fd;
            // The process id comes from the kernel, not from the packet, and becomes senderPid of
            // the messages read from this connection.
            s.peerPid = cred.pid;
            if (addSource(std::move(s), EPOLLIN) == 0)
                ::close(fd);
        }
    }

    void sendReply(std::uint64_t token, ipc::ReplyStatus status, LResult result)
    {
        // Looked up by token, because the descriptor number may belong to another connection by
        // now.
        auto it = sources.find(token);
        if (it == sources.end())
            return; // the sender gave up and went
        ipc::Packet reply;
        reply.kind = ipc::PacketKind::Reply;
        reply.status = status;
        reply.lParam = result;
        const auto bytes = ipc::encode(reply);
        ::send(it->second.fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    }

    // Reused between reads to save an allocation for each packet. Reading only queues messages and
    // runs no handler, so a nested call cannot overwrite it.
    std::vector<std::uint8_t> receiveBuffer;

    // Takes packets until none is left and sorts them into the two queues. The socket keeps packet
    // boundaries, so one recv yields one packet.
    void readConnection(std::uint64_t token)
    {
        // One more than the largest packet, so that an oversized one shows as such.
        std::vector<std::uint8_t> &buffer = receiveBuffer;
        buffer.resize(ipc::kHeaderSize + ipc::kMaxPayload + 1);
        for (;;) {
            auto it = sources.find(token);
            if (it == sources.end())
                return;
            const ssize_t n = ::recv(it->second.fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
            // Nothing is lost by leaving after an interruption, since epoll reports the socket
            // again while data waits.
            if (n < 0 && (errno == EAGAIN || errno == EINTR))
                return;
            // Zero means that the peer closed the connection. Removing the source also makes later
            // replies to its token do nothing.
            if (n <= 0) {
                removeSource(token);
                return;
            }
            auto packet = ipc::decode({buffer.data(), static_cast<std::size_t>(n)});
            if (!packet || packet->kind == ipc::PacketKind::Reply) {
                removeSource(token); // not one of ours: no more from this peer
                return;
            }
            Item item;
            item.message.target = packet->target;
            item.message.id = packet->message;
            item.message.wParam = packet->wParam;
            item.message.lParam = packet->lParam;
            item.message.data = std::move(packet->data);
            item.message.senderPid = it->second.peerPid;
            std::lock_guard guard(queueLock);
            if (packet->kind == ipc::PacketKind::Send) {
                item.message.sent = true;
                // Lets dispatch answer over the same connection once the handler has run.
                item.replyToken = token;
                sentQueue.push_back(std::move(item));
            } else {
                postedQueue.push_back(std::move(item));
            }
        }
    }

    int handleDescriptors()
    {
        epoll_event events[32];
        // Does not wait: it collects at most 32 ready descriptors, and the rest stay ready for the
        // next round.
        const int n = ::epoll_wait(epollFd, events, 32, 0);
        int handled = 0;
        for (int i = 0; i < n; ++i) {
            const std::uint64_t token = events[i].data.u64;
            auto it = sources.find(token);
            if (it == sources.end())
                continue; // removed by an earlier handler of this round
            ++handled;
            switch (it->second.kind) {
            case SourceKind::Wake:
                drainWake();
                // Otherwise pump() would count a bare wake-up as progress and start another round.
                --handled; // a wake-up is not work by itself
                break;
            case SourceKind::Listen:
                acceptConnections(it->second.fd);
                break;
            case SourceKind::Connection:
                readConnection(token);
                break;
            case SourceKind::Watch: {
                // Copy: the handler may unwatch itself.
                auto handler = it->second.handler;
                handler(events[i].events);
                break;
            }
            }
        }
        return handled;
    }

    // Gives up the lock before the item is dispatched, so a handler can queue or pop without a
    // deadlock.
    std::optional<Item> pop(std::deque<Item> &queue)
    {
        std::lock_guard guard(queueLock);
        if (queue.empty())
            return std::nullopt;
        Item item = std::move(queue.front());
        queue.pop_front();
        return item;
    }

    // Looks the target up at delivery, since it may have gone while the message was queued. The
    // sender is answered in either case; with no target the result is 0 and marked as such.
    void dispatch(Item &item)
    {
        LResult result = 0;
        MessageTarget *target = ipc::localTargetOn(item.message.target, self);
        if (target)
            result = ipc::LoopAccess::deliver(*target, item.message);
        if (item.waiter) {
            // The result is filled in under the waiter's lock, so the waiting thread sees either
            // nothing or the complete answer.
            std::lock_guard guard(item.waiter->lock);
            item.waiter->done = true;
            item.waiter->noTarget = target == nullptr;
            item.waiter->result = result;
            item.waiter->doneSignal.notify_all();
        }
        if (item.replyToken != 0)
            sendReply(item.replyToken, target ? ipc::ReplyStatus::Delivered : ipc::ReplyStatus::NoTarget, result);
    }

    int drainSent()
    {
        int handled = 0;
        // Also picks up sends that arrive while the handlers run.
        while (auto item = pop(sentQueue)) {
            dispatch(*item);
            ++handled;
        }
        return handled;
    }

    int handleMessages()
    {
        int handled = drainSent();
        std::size_t waiting;
        {
            std::lock_guard guard(queueLock);
            waiting = postedQueue.size();
        }
        // Only what was there at the start: a handler that posts to itself must not
        // starve descriptors and timers.
        for (std::size_t i = 0; i < waiting; ++i) {
            // Can come back empty although messages were counted, when a handler ran the loop
            // itself and emptied the queue.
            auto item = pop(postedQueue);
            if (!item)
                break;
            dispatch(*item);
            ++handled;
            // A sender should not have to wait behind the remaining posted messages.
            handled += drainSent();
        }
        return handled;
    }

    // Collects the due timers under the lock and delivers them without it, so handlers can set and
    // kill timers.
    int handleTimers()
    {
        const std::int64_t now = clock->monotonicMs();
        std::vector<std::pair<TimerKey, std::uint64_t>> due;
        {
            std::lock_guard guard(timerLock);
            for (auto &[key, timer] : timers) {
                if (timer.dueMs <= now) {
                    // Counts from now rather than from the missed time, so a late loop sends one
                    // message and not a burst: with an interval of 100 due at 1000 and the time at
                    // 1350, the next one is due at 1450.
                    timer.dueMs = now + timer.intervalMs;
                    due.emplace_back(key, timer.generation);
                }
            }
        }
        int handled = 0;
        for (const auto &[key, generation] : due) {
            {
                // An earlier handler of this round may have killed or reset it.
                std::lock_guard guard(timerLock);
                auto it = timers.find(key);
                if (it == timers.end() || it->second.generation != generation)
                    continue;
            }
            MessageTarget *target = ipc::localTargetOn(key.first, self);
            // A timer whose target no longer lives on this loop is dropped here at the latest.
            if (!target) {
                std::lock_guard guard(timerLock);
                timers.erase(key);
                continue;
            }
            Message m;
            m.target = key.first;
            m.id = kMsgTimer;
            m.wParam = key.second;
            m.senderPid = ::getpid();
            ipc::LoopAccess::deliver(*target, m);
            ++handled;
        }
        return handled;
    }
};

EventLoop::EventLoop(Clock &clock) : d(std::make_unique<Impl>())
{
    d->clock = &clock;
    d->self = this;
    // The thread that constructs the loop becomes its owner, so construct it on the thread that
    // will run it.
    d->owner = std::this_thread::get_id();
    d->epollFd = ::epoll_create1(EPOLL_CLOEXEC);
    d->wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    Source wake;
    wake.kind = SourceKind::Wake;
    wake.fd = d->wakeFd;
    d->addSource(std::move(wake), EPOLLIN);
    if (!t_current)
        t_current = this;
}

EventLoop::~EventLoop()
{
    ipc::unregisterLoop(this);
    if (t_current == this)
        t_current = nullptr;
    {
        // Senders in this process waiting on us must not wait for ever.
        std::lock_guard guard(d->queueLock);
        // A sender in another process has no waiter here; it sees its connection close further
        // down.
        for (auto &item : d->sentQueue) {
            if (item.waiter) {
                std::lock_guard w(item.waiter->lock);
                item.waiter->done = true;
                item.waiter->noTarget = true;
                item.waiter->doneSignal.notify_all();
            }
        }
    }
    // Starts from the front each time because removeSource erases the entry. This closes the
    // wake-up descriptor too, which is why only the epoll descriptor is left to close.
    while (!d->sources.empty())
        d->removeSource(d->sources.begin()->first);
    if (!d->socketPath.empty())
        ::unlink(d->socketPath.c_str());
    ::close(d->epollFd);
}

EventLoop *EventLoop::current() { return t_current; }

Clock &EventLoop::clock() const { return *d->clock; }

int EventLoop::processPending()
{
    int handled = d->handleDescriptors();
    handled += d->handleMessages();
    handled += d->handleTimers();
    return handled;
}

// Stops at the first round without work. The limit ends it even when handlers keep posting to each
// other.
int EventLoop::pump(int maxRounds)
{
    int total = 0;
    for (int round = 0; round < maxRounds; ++round) {
        const int handled = processPending();
        if (handled == 0)
            break;
        total += handled;
    }
    return total;
}

int EventLoop::run()
{
    // A quit requested before run() starts is therefore forgotten.
    d->quitRequested = false;
    while (!d->quitRequested) {
        processPending();
        if (d->quitRequested)
            break;
        // Without timers the wait has no end of its own; new messages, new timers and quit() end
        // it through wake().
        int waitMs = -1;
        if (auto next = msUntilNextTimer())
            waitMs = static_cast<int>(std::min<std::int64_t>(*next, INT_MAX));
        // The event is not consumed: a source that is still ready is reported again to
        // handleDescriptors in the next round.
        epoll_event ev{};
        ::epoll_wait(d->epollFd, &ev, 1, waitMs); // only waits; the next round handles it
    }
    return d->exitCode;
}

void EventLoop::quit(int exitCode)
{
    d->exitCode = exitCode;
    d->quitRequested = true;
    d->wake();
}

// An epoll descriptor is itself readable while one of its sources is ready, so another event loop
// can watch it and then call processPending().
int EventLoop::pollFd() const { return d->epollFd; }

std::optional<std::int64_t> EventLoop::msUntilNextTimer() const
{
    std::lock_guard guard(d->timerLock);
    if (d->timers.empty())
        return std::nullopt;
    std::int64_t earliest = INT64_MAX;
    for (const auto &[key, timer] : d->timers)
        earliest = std::min(earliest, timer.dueMs);
    // An overdue timer gives 0, not a negative time, which epoll_wait would take as waiting
    // without end.
    return std::max<std::int64_t>(0, earliest - d->clock->monotonicMs());
}

void EventLoop::wake() { d->wake(); }

int EventLoop::watchFd(int fd, std::uint32_t events, FdHandler handler)
{
    if (fd < 0 || !handler)
        return 0;
    Source s;
    s.kind = SourceKind::Watch;
    s.fd = fd;
    s.handler = std::move(handler);
    // The token serves as the watch id, so 0 reports failure here as well.
    return static_cast<int>(d->addSource(std::move(s), events));
}

void EventLoop::unwatchFd(int watchId)
{
    auto it = d->sources.find(static_cast<std::uint64_t>(watchId));
    // Ignores an id that belongs to the loop's own sources, so a wrong number cannot close the
    // socket or the wake-up descriptor.
    if (it != d->sources.end() && it->second.kind == SourceKind::Watch)
        d->removeSource(it->first);
}

bool EventLoop::setTimer(Handle target, std::uint64_t timerId, std::int64_t intervalMs)
{
    if (target == 0)
        return false;
    {
        std::lock_guard guard(d->timerLock);
        // There is one timer per target and id; setting it again replaces the interval and starts
        // it anew.
        Timer &t = d->timers[{target, timerId}];
        // An interval of 0 would leave the timer due in every round, and pump() would find no
        // quiet one.
        t.intervalMs = std::max<std::int64_t>(1, intervalMs);
        t.dueMs = d->clock->monotonicMs() + t.intervalMs;
        t.generation = ++d->timerGeneration;
    }
    d->wake(); // a host loop re-reads msUntilNextTimer()
    return true;
}

bool EventLoop::killTimer(Handle target, std::uint64_t timerId)
{
    std::lock_guard guard(d->timerLock);
    // Also stops a message already collected in the current round, since handleTimers looks the
    // timer up again before delivering.
    return d->timers.erase({target, timerId}) != 0;
}

namespace ipc {

// Can be called from other threads: the queue is locked, and the wake-up follows once the lock is
// released, so the loop does not run into it.
void LoopAccess::enqueue(EventLoop &loop, Message message, std::shared_ptr<SendWaiter> waiter)
{
    {
        std::lock_guard guard(loop.d->queueLock);
        Item item;
        item.message = std::move(message);
        item.waiter = std::move(waiter);
        if (item.message.sent)
            loop.d->sentQueue.push_back(std::move(item));
        else
            loop.d->postedQueue.push_back(std::move(item));
    }
    loop.d->wake();
}

// Delivers directly, ahead of anything queued. Without a target it returns false and leaves the
// result untouched.
bool LoopAccess::dispatchNow(EventLoop &loop, const Message &message, LResult *result)
{
    MessageTarget *target = localTargetOn(message.target, &loop);
    if (!target)
        return false;
    *result = deliver(*target, message);
    return true;
}

std::string LoopAccess::socketPath(EventLoop &loop)
{
    // The socket is opened only when its path is first asked for.
    if (!loop.d->socketTried)
        loop.d->openSocket();
    return loop.d->socketPath;
}

void LoopAccess::dropTimersOf(EventLoop &loop, Handle target)
{
    std::lock_guard guard(loop.d->timerLock);
    std::erase_if(loop.d->timers, [target](const auto &entry) { return entry.first.first == target; });
}

bool LoopAccess::onOwnerThread(const EventLoop &loop) { return loop.d->owner == std::this_thread::get_id(); }

std::vector<int> LoopAccess::sendSourceFds(EventLoop &loop)
{
    std::vector<int> fds;
    // Leaves watched descriptors out, because their handlers must not run while the thread waits
    // for its own send.
    for (const auto &[token, source] : loop.d->sources)
        if (source.kind != SourceKind::Watch)
            fds.push_back(source.fd);
    return fds;
}

void LoopAccess::serveSends(EventLoop &loop, const std::vector<int> &readyFds)
{
    auto &d = *loop.d;
    for (int fd : readyFds) {
        // The list was made earlier, and a connection in it may have been removed since; such a
        // descriptor is skipped.
        auto it = std::find_if(d.sources.begin(), d.sources.end(), [fd](const auto &s) { return s.second.fd == fd; });
        if (it == d.sources.end())
            continue;
        switch (it->second.kind) {
        case SourceKind::Wake:
            d.drainWake();
            // The drained wake-up may have announced a posted message, which is not handled here,
            // so endServingSends has to repeat it.
            d.wokenWhileServing = true;
            break;
        case SourceKind::Listen:
            d.acceptConnections(fd);
            break;
        case SourceKind::Connection:
            d.readConnection(it->first);
            break;
        case SourceKind::Watch:
            break;
        }
    }
    d.drainSent();
}

void LoopAccess::endServingSends(EventLoop &loop)
{
    auto &d = *loop.d;
    bool posted;
    {
        std::lock_guard guard(d.queueLock);
        posted = !d.postedQueue.empty();
    }
    // Makes the epoll descriptor readable again; otherwise posted messages could lie in the queue
    // while the loop sleeps.
    if (posted || d.wokenWhileServing)
        d.wake();
    d.wokenWhileServing = false;
}

} // namespace ipc

} // namespace platform
