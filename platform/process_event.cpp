/*
 * Keeps an event as one 32-bit word in shared memory, 1 when set and 0 when not, and sleeps on it
 * with a futex. set() stores 1 and wakes one sleeper, and wait() turns the 1 back to 0 itself.
 * NamedEvent finds the word by name and wraps it in a temporary ProcessEvent for each call.
 */
#include "platform/process_event.h"

#include <cerrno>
#include <chrono>
#include <ctime>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

namespace {

// A futex on the shared word, without the private flag: it works across processes.
void futexWait(std::atomic<std::uint32_t> *word, std::uint32_t expected, const timespec *timeout)
{
    ::syscall(SYS_futex, reinterpret_cast<std::uint32_t *>(word), FUTEX_WAIT, expected, timeout, nullptr, 0);
}

void futexWakeOne(std::atomic<std::uint32_t> *word)
{
    ::syscall(SYS_futex, reinterpret_cast<std::uint32_t *>(word), FUTEX_WAKE, 1, nullptr, nullptr, 0);
}

} // namespace

void ProcessEvent::set()
{
    // The store comes before the wake, or the woken waiter would find 0 and sleep again.
    m_storage->signaled.store(1);
    futexWakeOne(&m_storage->signaled);
}

void ProcessEvent::reset() { m_storage->signaled.store(0); }

bool ProcessEvent::wait(int timeoutMs)
{
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        std::uint32_t expected = 1;
        // Of several waiters only one wins this exchange; the others loop and sleep on.
        if (m_storage->signaled.compare_exchange_strong(expected, 0))
            return true;
        if (timeoutMs < 0) {
            futexWait(&m_storage->signaled, 0, nullptr);
            continue;
        }
        const auto left = duration_cast<nanoseconds>(deadline - steady_clock::now()).count();
        if (left <= 0)
            return false;
        // The futex takes a relative time, so what is left is worked out anew each round: 3100 ms
        // gives 3 s and 100000000 ns.
        const timespec relative{static_cast<time_t>(left / 1000000000), static_cast<long>(left % 1000000000)};
        futexWait(&m_storage->signaled, 0, &relative);
    }
}

bool NamedEvent::open(std::string_view name)
{
    return m_memory.open(std::string("event.") + std::string(name), sizeof(ProcessEventStorage));
}

void NamedEvent::set()
{
    if (isOpen())
        ProcessEvent(storage()).set();
}

void NamedEvent::reset()
{
    if (isOpen())
        ProcessEvent(storage()).reset();
}

bool NamedEvent::wait(int timeoutMs) { return isOpen() && ProcessEvent(storage()).wait(timeoutMs); }

} // namespace platform
