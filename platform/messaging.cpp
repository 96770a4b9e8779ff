/*
 * Delivers messages to targets by handle and searches for targets. Posts and sends both try this
 * process's table of targets first and turn to the shared directory only when the handle is not
 * local. A local message goes into the owning loop's queue, or straight to the handler for a send
 * on the same thread; a remote one is encoded as a packet for the socket named in the directory
 * entry. Posts reuse one cached connection per socket path, while each remote send opens its own
 * connection and waits there for the reply.
 */
#include "platform/messaging.h"

#include "platform/ipc_wire.h"
#include "platform/loop_access.h"
#include "platform/target_directory.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <map>
#include <poll.h>
#include <vector>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

// Returns a connected descriptor that the caller must close, or -1. SOCK_SEQPACKET keeps packet
// boundaries, so one send() arrives as one recv().
int connectTo(const std::string &path, bool nonBlocking)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // A path that fills sun_path would leave no room for the closing NUL, which comes from the
    // zeroed address. With the 108 bytes Linux has there, 107 characters are the longest path
    // accepted.
    if (path.empty() || path.size() >= sizeof addr.sun_path)
        return -1;
    std::copy(path.begin(), path.end(), addr.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | (nonBlocking ? SOCK_NONBLOCK : 0), 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// One connection per receiving loop for posts, so that posts keep their order.
class PostConnections {
public:
    bool post(const std::string &path, const std::vector<std::uint8_t> &bytes)
    {
        // Held through the send as well: it guards the map and keeps posts from several threads in
        // one order on the shared connection.
        std::lock_guard guard(m_lock);
        if (m_owner != ::getpid()) {
            // Inherited through fork: the peer would see the parent's pid on them.
            m_connections.clear();
            m_owner = ::getpid();
        }
        // The second round serves a stale cached connection. If the loop behind it has gone,
        // send() fails with EPIPE or ECONNRESET, the entry is dropped, and the next round connects
        // anew. When nobody listens at the path any more, that connect fails and the post returns
        // false.
        for (int attempt = 0; attempt < 2; ++attempt) {
            auto it = m_connections.find(path);
            if (it == m_connections.end()) {
                const int fd = connectTo(path, true);
                if (fd < 0)
                    return false;
                // Asks for 1 MiB of room for posts not yet read. The result is not checked, since
                // a smaller buffer only makes the queue count as full sooner.
                const int size = 1 << 20;
                ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
                it = m_connections.emplace(path, fd).first;
            }
            // MSG_NOSIGNAL turns a closed peer into EPIPE; without it SIGPIPE could end the
            // process. A full buffer gives EAGAIN, and the connection then stays cached, because
            // posts already accepted are still waiting in it.
            if (::send(it->second, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL) ==
                static_cast<ssize_t>(bytes.size()))
                return true;
            const int error = errno;
            if (error == EAGAIN)
                return false; // the receiver is not reading: like a full queue
            ::close(it->second);
            m_connections.erase(it);
            if (error != EPIPE && error != ECONNRESET)
                return false;
            // A cached connection to a loop that went; one fresh try.
        }
        return false;
    }

private:
    std::mutex m_lock;
    pid_t m_owner = ::getpid();
    // Socket path to open descriptor, valid only in the process m_owner names.
    std::map<std::string, int> m_connections;
};

PostConnections &postConnections()
{
    static auto *connections = new PostConnections; // lives until exit, used from any thread
    return *connections;
}

// Leaves the data bytes empty; sendAny() adds them for copy-data.
ipc::Packet packetFor(Handle target, MessageId id, WParam w, LParam l, ipc::PacketKind kind)
{
    ipc::Packet p;
    p.kind = kind;
    p.target = target;
    p.message = id;
    p.wParam = w;
    p.lParam = l;
    return p;
}

// Sends one packet on a fresh connection and waits for its reply until the deadline. The status
// starts as Failed, turns to TimedOut once the packet is out, and is replaced when an answer or a
// hang-up arrives.
SendResult sendRemote(const ipc::TargetEntry &entry, const ipc::Packet &packet, int timeoutMs)
{
    const int fd = connectTo(entry.socketPath, false);
    if (fd < 0)
        return {SendStatus::NoTarget, 0};
    SendResult result{SendStatus::Failed, 0};
    const auto bytes = ipc::encode(packet);
    if (::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT) == static_cast<ssize_t>(bytes.size())) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
        result.status = SendStatus::TimedOut;
        // A thread with a loop serves the sends to its own targets while it waits,
        // so that a handler elsewhere may send back to it; posts wait in the queue.
        EventLoop *loop = EventLoop::current();
        // Handlers have to run on the thread that owns their loop, so only that thread may serve
        // sends here; any other just waits for the reply.
        if (loop && !ipc::LoopAccess::onOwnerThread(*loop))
            loop = nullptr;
        for (;;) {
            // Worked out anew each round, so that signals and served sends do not extend the
            // deadline. It can drop below zero, which poll() would take as "wait for ever", hence
            // the clamp to 0. With a timeout of 0 there is still one poll, which finds a reply
            // that is already there.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count();
            // The reply socket stays at index 0 and the loop's send sources follow it; the code
            // below relies on that order.
            std::vector<pollfd> fds{{fd, POLLIN, 0}};
            if (loop)
                for (int source : ipc::LoopAccess::sendSourceFds(*loop))
                    fds.push_back({source, POLLIN, 0});
            const int ready = ::poll(fds.data(), fds.size(), static_cast<int>(std::max<std::int64_t>(0, left)));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                break;
            // Something is ready but not the reply, so it must be one of the loop's sources, and
            // those are added only when loop is not null. When both are ready, the reply is taken
            // first.
            if (fds[0].revents == 0) {
                std::vector<int> readyFds;
                for (std::size_t i = 1; i < fds.size(); ++i)
                    if (fds[i].revents != 0)
                        readyFds.push_back(fds[i].fd);
                ipc::LoopAccess::serveSends(*loop, readyFds);
                continue;
            }
            std::uint8_t reply[ipc::kHeaderSize + 16];
            const ssize_t n = ::recv(fd, reply, sizeof reply, MSG_DONTWAIT);
            if (n <= 0) {
                result.status = SendStatus::NoTarget; // the receiver went before answering
                break;
            }
            const auto decoded = ipc::decode({reply, static_cast<std::size_t>(n)});
            if (!decoded || decoded->kind != ipc::PacketKind::Reply)
                result.status = SendStatus::Failed;
            else if (decoded->status == ipc::ReplyStatus::NoTarget)
                result.status = SendStatus::NoTarget;
            else
                result = {SendStatus::Delivered, decoded->lParam};
            break;
        }
        // Reached by every way out of the wait, be it answer, time-out or error, so serving is
        // ended once for each send.
        if (loop)
            ipc::LoopAccess::endServingSends(*loop);
    }
    ::close(fd);
    return result;
}

// Sets *isLocal to tell "not in this process" from "local, but gone": both return NoTarget, but
// only the first lets sendAny() go on to the directory.
SendResult sendLocal(Handle target, Message message, int timeoutMs, bool *isLocal)
{
    std::shared_ptr<ipc::SendWaiter> waiter;
    bool sameThread = false;
    EventLoop *loop = nullptr;
    *isLocal = ipc::withLocalLoop(target, [&](EventLoop &l) {
        loop = &l;
        sameThread = ipc::LoopAccess::onOwnerThread(l);
        if (!sameThread) {
            // The waiter is shared with the queued message, so this thread can give up and return
            // while the receiver still holds it.
            waiter = std::make_shared<ipc::SendWaiter>();
            ipc::LoopAccess::enqueue(l, std::move(message), waiter);
        }
    });
    if (!*isLocal)
        return {SendStatus::NoTarget, 0};
    // Queueing and then waiting would block the very thread that has to run the handler. The
    // message is still whole here, as only the other branch moved from it.
    if (sameThread) {
        LResult result = 0;
        if (!ipc::LoopAccess::dispatchNow(*loop, message, &result))
            return {SendStatus::NoTarget, 0};
        return {SendStatus::Delivered, result};
    }
    std::unique_lock lock(waiter->lock);
    // The predicate covers a result that came before the wait began as well as spurious wake-ups.
    if (!waiter->doneSignal.wait_for(lock, std::chrono::milliseconds(std::max(0, timeoutMs)),
                                     [&] { return waiter->done; }))
        return {SendStatus::TimedOut, 0};
    if (waiter->noTarget)
        return {SendStatus::NoTarget, 0};
    return {SendStatus::Delivered, waiter->result};
}

SendResult sendAny(Handle target, Message message, int timeoutMs)
{
    if (target == 0)
        return {SendStatus::NoTarget, 0};
    message.target = target;
    message.sent = true;
    message.senderPid = ::getpid();
    // Built before the message is moved into sendLocal(), because a remote send still needs its
    // contents afterwards.
    ipc::Packet packet = packetFor(target, message.id, message.wParam, message.lParam, ipc::PacketKind::Send);
    packet.data = message.data;
    bool isLocal = false;
    SendResult local = sendLocal(target, std::move(message), timeoutMs, &isLocal);
    if (isLocal)
        return local;
    auto entry = ipc::lookupTarget(target);
    // A directory entry with our own pid but no local registration cannot be delivered to, as when
    // a target is between the two steps of its destructor. Connecting would only lead back to this
    // process.
    if (!entry || entry->pid == ::getpid())
        return {SendStatus::NoTarget, 0};
    return sendRemote(*entry, packet, timeoutMs);
}

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalNoCase(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    // Only A to Z are folded, so "VEMU2" equals "Vemu2", while other bytes must match exactly.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

bool matches(std::optional<std::string_view> className, std::optional<std::string_view> title,
             const std::string &entryClass, const std::string &entryTitle)
{
    // A criterion that is nullopt is passed over; with both nullopt, every target matches.
    return (!className || equalNoCase(*className, entryClass)) && (!title || equalNoCase(*title, entryTitle));
}

} // namespace

bool postMessage(Handle target, MessageId id, WParam wParam, LParam lParam)
{
    if (target == 0)
        return false;
    Message m;
    m.target = target;
    m.id = id;
    m.wParam = wParam;
    m.lParam = lParam;
    m.senderPid = ::getpid();
    // The lambda moves m, so the remote path below builds its packet from the parameters instead.
    // The null waiter means that nobody waits for a result.
    if (ipc::withLocalLoop(target, [&](EventLoop &loop) { ipc::LoopAccess::enqueue(loop, std::move(m), nullptr); }))
        return true;
    auto entry = ipc::lookupTarget(target);
    if (!entry || entry->pid == ::getpid())
        return false;
    return postConnections().post(entry->socketPath,
                                  ipc::encode(packetFor(target, id, wParam, lParam, ipc::PacketKind::Post)));
}

SendResult sendMessage(Handle target, MessageId id, WParam wParam, LParam lParam, int timeoutMs)
{
    Message m;
    m.id = id;
    m.wParam = wParam;
    m.lParam = lParam;
    return sendAny(target, std::move(m), timeoutMs);
}

SendResult sendCopyData(Handle target, Handle sender, LParam dataWord, std::span<const std::uint8_t> bytes,
                        int timeoutMs)
{
    // Checked before it is known where the target lives, so the limit is the same for local and
    // remote receivers.
    if (bytes.size() > ipc::kMaxPayload)
        return {SendStatus::Failed, 0};
    Message m;
    m.id = kMsgCopyData;
    m.wParam = sender;
    m.lParam = dataWord;
    m.data.assign(bytes.begin(), bytes.end());
    return sendAny(target, std::move(m), timeoutMs);
}

bool targetExists(Handle target)
{
    return target != 0 && (ipc::isLocal(target) || ipc::lookupTarget(target).has_value());
}

Handle findTarget(std::optional<std::string_view> className, std::optional<std::string_view> title)
{
    Handle found = 0;
    ipc::forEachLocal([&](Handle h, const ipc::LocalTargetInfo &info) {
        // The callback has no way to end the walk, so the test on found keeps the first match.
        if (!found && matches(className, title, info.className, info.title))
            found = h;
    });
    if (found)
        return found;
    for (const auto &entry : ipc::listTargets())
        if (matches(className, title, entry.className, entry.title))
            return entry.handle;
    return 0;
}

std::vector<Handle> findTargets(std::optional<std::string_view> className, std::optional<std::string_view> title)
{
    std::vector<Handle> found;
    ipc::forEachLocal([&](Handle h, const ipc::LocalTargetInfo &info) {
        if (matches(className, title, info.className, info.title))
            found.push_back(h);
    });
    // The directory lists this process's published targets too; without the pid test they would
    // appear twice.
    for (const auto &entry : ipc::listTargets())
        if (entry.pid != ::getpid() && matches(className, title, entry.className, entry.title))
            found.push_back(entry.handle);
    return found;
}

Handle findTargetByTitlePart(std::string_view part)
{
    // std::search finds an empty pattern at the start of any text, so every target with a title
    // would match.
    if (part.empty())
        return 0;
    const auto contains = [&](const std::string &title) {
        return std::search(title.begin(), title.end(), part.begin(), part.end(), [](char x, char y) {
                   return lowerAscii(x) == lowerAscii(y);
               }) != title.end();
    };
    Handle found = 0;
    ipc::forEachLocal([&](Handle h, const ipc::LocalTargetInfo &info) {
        if (!found && contains(info.title))
            found = h;
    });
    if (found)
        return found;
    for (const auto &entry : ipc::listTargets())
        if (contains(entry.title))
            return entry.handle;
    return 0;
}

pid_t targetProcessId(Handle target)
{
    if (ipc::isLocal(target))
        return ::getpid();
    auto entry = ipc::lookupTarget(target);
    return entry ? entry->pid : 0;
}

Handle targetParent(Handle target)
{
    Handle parent = 0;
    ipc::forEachLocal([&](Handle h, const ipc::LocalTargetInfo &info) {
        if (h == target)
            parent = info.parent;
    });
    // A parent of 0 is a full answer for a local target; only a handle unknown here needs the
    // directory.
    if (parent || ipc::isLocal(target))
        return parent;
    auto entry = ipc::lookupTarget(target);
    return entry ? entry->parent : 0;
}

} // namespace platform
