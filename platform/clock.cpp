/*
 * Converts between milliseconds since 1970 and calendar fields, and provides a real and a
 * hand-driven clock. Both clocks supply only the two raw counters; the calendar views are derived
 * from the epoch counter in the base class. The hand-driven clock guards its counters with a lock,
 * so one thread can move it while others read it.
 */
#include "platform/clock.h"

#include <chrono>
#include <ctime>

namespace platform {

WallTime toWallTime(std::int64_t epochMs, bool local)
{
    std::int64_t secs = epochMs / 1000;
    int ms = static_cast<int>(epochMs % 1000);
    // Division rounds towards zero, so times before 1970 need a borrow: -1 gives 0 s and -1 ms,
    // which becomes -1 s and 999 ms, that is 23:59:59.999 on 31 December 1969.
    if (ms < 0) {
        ms += 1000;
        --secs;
    }
    std::time_t t = static_cast<std::time_t>(secs);
    std::tm tm{};
    if (local)
        localtime_r(&t, &tm);
    else
        gmtime_r(&t, &tm);
    WallTime w;
    w.year = tm.tm_year + 1900;
    w.month = tm.tm_mon + 1;
    w.day = tm.tm_mday;
    w.hour = tm.tm_hour;
    w.minute = tm.tm_min;
    w.second = tm.tm_sec;
    w.millisecond = ms;
    w.dayOfWeek = tm.tm_wday;
    return w;
}

// Ignores dayOfWeek. timegm reads the fields as UTC whatever the local time zone is.
std::int64_t fromUtcWallTime(const WallTime &w)
{
    std::tm tm{};
    tm.tm_year = w.year - 1900;
    tm.tm_mon = w.month - 1;
    tm.tm_mday = w.day;
    tm.tm_hour = w.hour;
    tm.tm_min = w.minute;
    tm.tm_sec = w.second;
    return static_cast<std::int64_t>(timegm(&tm)) * 1000 + w.millisecond;
}

WallTime Clock::utcNow() const { return toWallTime(epochMs(), false); }
WallTime Clock::localNow() const { return toWallTime(epochMs(), true); }

std::int64_t SystemClock::monotonicMs() const
{
    using namespace std::chrono;
    // The steady clock is unaffected when someone sets the system time, so time-outs keep their
    // length.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t SystemClock::epochMs() const
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

SystemClock &SystemClock::instance()
{
    // Outlives every user: traces written while the process ends (a library's unload among
    // them) still read the time after the static objects are destroyed.
    static SystemClock *const clock = new SystemClock;
    return *clock;
}

ManualClock::ManualClock(std::int64_t startEpochMs) : m_epoch(startEpochMs) {}

std::int64_t ManualClock::monotonicMs() const
{
    std::lock_guard g(m_lock);
    return m_mono;
}

std::int64_t ManualClock::epochMs() const
{
    std::lock_guard g(m_lock);
    return m_epoch;
}

void ManualClock::advance(std::int64_t ms)
{
    std::lock_guard g(m_lock);
    if (ms < 0)
        ms = 0; // a monotonic clock never runs backwards
    // Both counters move together, as they do when real time passes.
    m_mono += ms;
    m_epoch += ms;
}

void ManualClock::setEpochMs(std::int64_t epochMs)
{
    std::lock_guard g(m_lock);
    // Moves the wall time only, forwards or backwards; time-outs running on the monotonic counter
    // do not notice.
    m_epoch = epochMs;
}

} // namespace platform
