/*
 * Wraps a robust, recursive pthread mutex that lives in shared memory. initialize() must run on
 * the storage before a ProcessMutex locks it; NamedMutex leaves that to the initializer it hands
 * to its shared memory. lock() turns the pthread result into a LockResult, and both Locked and
 * Abandoned mean that the caller owns the mutex and must call unlock().
 */
#include "platform/process_mutex.h"

#include <cerrno>
#include <ctime>

namespace platform {

bool ProcessMutex::initialize(ProcessMutexStorage *storage)
{
    pthread_mutexattr_t attr;
    if (pthread_mutexattr_init(&attr) != 0)
        return false;
    pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
    pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    const bool ok = pthread_mutex_init(&storage->mutex, &attr) == 0;
    pthread_mutexattr_destroy(&attr);
    return ok;
}

LockResult ProcessMutex::lock(int timeoutMs)
{
    int rc;
    if (timeoutMs < 0) {
        rc = pthread_mutex_lock(&m_storage->mutex);
    } else {
        // The deadline is on the monotonic clock, so setting the wall clock neither stretches nor
        // cuts the wait.
        timespec deadline{};
        clock_gettime(CLOCK_MONOTONIC, &deadline);
        deadline.tv_sec += timeoutMs / 1000;
        deadline.tv_nsec += static_cast<long>(timeoutMs % 1000) * 1000000L;
        // One carry is enough, as both parts are below a second: 700 ms added to 500000000 ns
        // gives 1200000000, which becomes one more second and 200000000 ns.
        if (deadline.tv_nsec >= 1000000000L) {
            deadline.tv_nsec -= 1000000000L;
            ++deadline.tv_sec;
        }
        rc = pthread_mutex_clocklock(&m_storage->mutex, CLOCK_MONOTONIC, &deadline);
    }
    switch (rc) {
    case 0:
        return LockResult::Locked;
    case EOWNERDEAD:
        // Without this call the next unlock would leave the mutex unusable for every later locker.
        pthread_mutex_consistent(&m_storage->mutex);
        return LockResult::Abandoned;
    case ETIMEDOUT:
        return LockResult::TimedOut;
    default:
        return LockResult::Error;
    }
}

void ProcessMutex::unlock() { pthread_mutex_unlock(&m_storage->mutex); }

bool NamedMutex::open(std::string_view name)
{
    return m_memory.open(std::string("mutex.") + std::string(name), sizeof(ProcessMutexStorage),
                         SharedMemory::Mode::OpenOrCreate, [](void *memory, std::size_t) {
                             ProcessMutex::initialize(static_cast<ProcessMutexStorage *>(memory));
                         });
}

LockResult NamedMutex::lock(int timeoutMs)
{
    if (!m_memory.isOpen())
        return LockResult::Error;
    return ProcessMutex(static_cast<ProcessMutexStorage *>(m_memory.data())).lock(timeoutMs);
}

void NamedMutex::unlock()
{
    if (m_memory.isOpen())
        ProcessMutex(static_cast<ProcessMutexStorage *>(m_memory.data())).unlock();
}

} // namespace platform
