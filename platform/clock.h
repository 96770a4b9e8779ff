#pragma once
// Time as the programs see it: a monotonic millisecond tick (the Windows tick count
// the protocol time-outs run on) and the wall time in UTC with milliseconds. Every
// time-out in the suite reads one of these, so a test can run it on a ManualClock.

#include <cstdint>
#include <mutex>

namespace platform {

struct WallTime {
    int year = 1970;   // full year, e.g. 2026
    int month = 1;     // 1..12
    int day = 1;       // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    int dayOfWeek = 4; // 0 = Sunday
};

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start, never going backwards.
    virtual std::int64_t monotonicMs() const = 0;
    // Milliseconds since 1970-01-01 00:00 UTC.
    virtual std::int64_t epochMs() const = 0;

    WallTime utcNow() const;
    WallTime localNow() const;
};

// Breaks milliseconds since the epoch into calendar fields (UTC, or local time).
WallTime toWallTime(std::int64_t epochMs, bool local = false);
// The inverse of toWallTime for UTC fields.
std::int64_t fromUtcWallTime(const WallTime &t);

class SystemClock final : public Clock {
public:
    std::int64_t monotonicMs() const override;
    std::int64_t epochMs() const override;
    // The one system clock; never destroyed.
    static SystemClock &instance();
};

// A clock that moves only when told to; time-out tests run on it in microseconds.
class ManualClock final : public Clock {
public:
    explicit ManualClock(std::int64_t startEpochMs = 1766102400000 /* 2025-12-19 00:00 UTC */);
    std::int64_t monotonicMs() const override;
    std::int64_t epochMs() const override;
    void advance(std::int64_t ms);
    void setEpochMs(std::int64_t epochMs);

private:
    mutable std::mutex m_lock;
    std::int64_t m_mono = 0;
    std::int64_t m_epoch;
};

} // namespace platform
