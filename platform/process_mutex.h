#pragma once
// A mutex shared by processes that survives a holder's crash: the next locker is
// told the holder died (Abandoned) and owns the mutex, as with named mutexes. It is
// recursive for the owning thread, and every lock has a time-out.
//
// In a shared section of one's own, keep a ProcessMutexStorage and initialize it in
// the section's initializer:
//
//   struct Section { platform::ProcessMutexStorage lock; ... };
//   area.open("Linkdrv", sizeof(Section), Mode::OpenOrCreate,
//             [](void *m, size_t) { platform::ProcessMutex::initialize(&static_cast<Section *>(m)->lock); });
//   platform::ProcessMutex lock(&section->lock);
//   if (lock.lock(3000) != platform::LockResult::TimedOut) { ...; lock.unlock(); }
//
// Or by name, for the named mutexes of the programs ("mxSend0000ABCD", ...):
//
//   platform::NamedMutex mx;
//   mx.open("Vemu2ConfigMutex");
//   if (mx.lock(500) == platform::LockResult::TimedOut) ...

#include "platform/shared_memory.h"

#include <pthread.h>
#include <string_view>

namespace platform {

enum class LockResult {
    Locked,
    Abandoned, // locked, but the last holder died holding it: its data may be half changed
    TimedOut,
    Error,
};

struct ProcessMutexStorage {
    pthread_mutex_t mutex;
};

class ProcessMutex {
public:
    // Once, by whoever creates the memory the storage lives in.
    static bool initialize(ProcessMutexStorage *storage);

    explicit ProcessMutex(ProcessMutexStorage *storage) : m_storage(storage) {}
    // timeoutMs < 0 waits for ever.
    LockResult lock(int timeoutMs);
    void unlock();

private:
    ProcessMutexStorage *m_storage;
};

class NamedMutex {
public:
    bool open(std::string_view name);
    bool isOpen() const { return m_memory.isOpen(); }
    LockResult lock(int timeoutMs);
    void unlock();
    const std::string &lastError() const { return m_memory.lastError(); }

private:
    SharedMemory m_memory;
};

} // namespace platform
