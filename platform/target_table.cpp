/*
 * Keeps this process's own targets in one map from handle to loop, target and title, shared by its
 * threads under one mutex. Callbacks run with that mutex held, so a loop cannot be taken out of
 * the table while one uses it. The mutex is not recursive: a callback that calls back into this
 * table blocks itself.
 */
#include "platform/loop_access.h"

#include <map>

namespace platform::ipc {

namespace {

std::mutex &tableLock()
{
    static std::mutex lock;
    return lock;
}

std::map<Handle, LocalTargetInfo> &table()
{
    // Built on first use, so a target made during static initialization finds the map ready.
    static std::map<Handle, LocalTargetInfo> targets;
    return targets;
}

} // namespace

void registerLocal(Handle handle, LocalTargetInfo info)
{
    std::lock_guard guard(tableLock());
    table()[handle] = std::move(info);
}

void setLocalTitle(Handle handle, const std::string &title)
{
    std::lock_guard guard(tableLock());
    auto it = table().find(handle);
    if (it != table().end())
        it->second.title = title;
}

bool unregisterLocal(Handle handle)
{
    std::lock_guard guard(tableLock());
    return table().erase(handle) != 0;
}

void unregisterLoop(EventLoop *loop)
{
    std::lock_guard guard(tableLock());
    // Drops the loop's targets together, so no entry is left with a pointer to a loop that is
    // ending.
    std::erase_if(table(), [loop](const auto &entry) { return entry.second.loop == loop; });
}

bool withLocalLoop(Handle handle, const std::function<void(EventLoop &)> &fn)
{
    std::lock_guard guard(tableLock());
    auto it = table().find(handle);
    if (it == table().end())
        return false;
    fn(*it->second.loop);
    return true;
}

// Gives a target just to the loop it belongs to. The lock is released on return, so it does not
// protect the pointer afterwards.
MessageTarget *localTargetOn(Handle handle, const EventLoop *loop)
{
    std::lock_guard guard(tableLock());
    auto it = table().find(handle);
    if (it == table().end() || it->second.loop != loop)
        return nullptr;
    return it->second.target;
}

void forEachLocal(const std::function<void(Handle, const LocalTargetInfo &)> &fn)
{
    std::lock_guard guard(tableLock());
    for (const auto &[handle, info] : table())
        fn(handle, info);
}

bool isLocal(Handle handle)
{
    std::lock_guard guard(tableLock());
    return table().count(handle) != 0;
}

} // namespace platform::ipc
