/*
 * Ties a message target to its event loop. attach(), run by both constructors, takes the loop's
 * socket path, publishes the target in the directory other processes read, and enters it in this
 * process's local table. The destructor undoes this in reverse order, and setTitle() keeps both
 * records in step. A target without a loop gets no handle, and its later calls do nothing or
 * return false.
 */
#include "platform/message_target.h"

#include "platform/loop_access.h"
#include "platform/target_directory.h"

#include <cstdio>
#include <mutex>
#include <random>
#include <unistd.h>

namespace platform {

std::string formatHandle(Handle handle)
{
    // Eight digits and the closing NUL: a 32-bit handle never needs more, and 0x1F becomes
    // "0000001F".
    char text[9];
    std::snprintf(text, sizeof text, "%08X", handle);
    return text;
}

namespace {

// A handle for a target that cannot be published (no usable runtime folder):
// reachable inside this process only.
Handle privateHandle()
{
    // Targets may be made on several threads at once, and the generator is shared between them.
    static std::mutex lock;
    static std::mt19937 pick{std::random_device{}()};
    std::lock_guard guard(lock);
    for (;;) {
        // The set top bit keeps the handle from being 0, so 0x00001234 becomes 0x80001234; a value
        // already in local use is drawn again.
        const Handle h = pick() | 0x80000000u;
        if (h != 0xFFFFFFFFu && !ipc::isLocal(h))
            return h;
    }
}

} // namespace

MessageTarget::MessageTarget(std::string className, std::string title, Handle parent)
    : m_loop(EventLoop::current()), m_className(std::move(className)), m_title(std::move(title)), m_parent(parent)
{
    attach();
}

MessageTarget::MessageTarget(EventLoop &loop, std::string className, std::string title, Handle parent)
    : m_loop(&loop), m_className(std::move(className)), m_title(std::move(title)), m_parent(parent)
{
    attach();
}

ipc::TargetEntry MessageTarget::directoryEntry() const
{
    ipc::TargetEntry entry;
    entry.handle = m_handle;
    entry.pid = ::getpid();
    entry.startTime = ipc::ownStartTime();
    entry.socketPath = m_socketPath;
    entry.parent = m_parent;
    entry.className = m_className;
    entry.title = m_title;
    return entry;
}

void MessageTarget::attach()
{
    if (!m_loop)
        return;
    // The path must be set before directoryEntry() copies it, and the handle must be final before
    // registerLocal() files the target under it.
    m_socketPath = ipc::LoopAccess::socketPath(*m_loop);
    ipc::TargetEntry entry = directoryEntry();
    if (!m_socketPath.empty())
        m_handle = ipc::publishTarget(entry);
    m_published = m_handle != 0;
    if (!m_published)
        m_handle = privateHandle();
    ipc::registerLocal(m_handle, {m_loop, this, m_className, m_title, m_parent});
}

MessageTarget::~MessageTarget()
{
    if (!m_loop)
        return;
    // A loop that went first has already forgotten us and must not be touched.
    if (ipc::unregisterLocal(m_handle))
        ipc::LoopAccess::dropTimersOf(*m_loop, m_handle);
    if (m_published)
        ipc::withdrawTarget(m_handle);
}

void MessageTarget::setTitle(std::string title)
{
    m_title = std::move(title);
    if (!m_loop)
        return;
    // Searches within this process read the local table, not m_title, so it needs the new title
    // too.
    ipc::setLocalTitle(m_handle, m_title);
    if (m_published)
        ipc::republishTarget(directoryEntry());
}

bool MessageTarget::setTimer(std::uint64_t id, std::int64_t intervalMs)
{
    return m_loop && m_loop->setTimer(m_handle, id, intervalMs);
}

bool MessageTarget::killTimer(std::uint64_t id) { return m_loop && m_loop->killTimer(m_handle, id); }

CallbackTarget::CallbackTarget(std::string className, std::string title, Handler handler, Handle parent)
    : MessageTarget(std::move(className), std::move(title), parent), m_handler(std::move(handler))
{
}

CallbackTarget::CallbackTarget(EventLoop &loop, std::string className, std::string title, Handler handler,
                               Handle parent)
    : MessageTarget(loop, std::move(className), std::move(title), parent), m_handler(std::move(handler))
{
}

// Calling an empty std::function would throw, so a target without a handler answers 0.
LResult CallbackTarget::onMessage(const Message &message) { return m_handler ? m_handler(message) : 0; }

namespace ipc {
LResult LoopAccess::deliver(MessageTarget &target, const Message &message) { return target.onMessage(message); }
} // namespace ipc

} // namespace platform
