/*
 * Replaces everything around a LinkControl so that a test can run it without a port or real time.
 * Frames the core writes are collected with their times, and what it passes to the interface
 * library lands in RecordingDriver. The clock is shared with the test and stands still until
 * advance() moves it and calls OnTimer for the timers that fall due. A test feeds input, advances
 * the clock and then compares what take() hands over.
 */
#pragma once
// A scripted surrounding for the link core: the line is a list of written frames, the
// timers run on a manual clock, and the interface library is a recorder.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "link/core/link_control.h"
#include "platform/clock.h"

namespace pabxlink::testing {

using Bytes = std::vector<std::uint8_t>;

class RecordingDriver : public LinkDriverCalls {
public:
    int CopyRecData(std::uint32_t service, const std::uint8_t *bytes, std::uint32_t length) override
    {
        // The bytes are copied, so the record stays valid after the caller's buffer is gone. A
        // refused block is recorded too; only the result differs.
        blocks.push_back({service, Bytes(bytes, bytes + length)});
        return refuse ? -1 : 1;
    }
    int LinkInfo(std::uint32_t kind) override
    {
        infos.push_back(kind);
        return 1;
    }
    struct Block {
        std::uint32_t service;
        Bytes bytes;
    };
    std::vector<Block> blocks;
    std::vector<std::uint32_t> infos;
    bool refuse = false;
};

class FakeLinkHost : public LinkPortHost {
public:
    explicit FakeLinkHost(platform::ManualClock &clock) : m_clock(clock) {}

    bool openPort(const LinkConfig &config) override
    {
        // Recorded even when the port is set to fail, so a failure test can still see which port
        // was asked for.
        openedWith = config;
        return portOpens;
    }
    bool dsrPresent() override { return dsr; }
    bool writeLine(std::span<const std::uint8_t> bytes) override
    {
        written.emplace_back(bytes.begin(), bytes.end());
        writeTimes.push_back(m_clock.monotonicMs());
        return true;
    }
    bool setLineRate(std::string_view rateText) override
    {
        rates.emplace_back(rateText);
        return true;
    }
    void closePort() override { portClosed = true; }
    bool startTimer(std::uint32_t id, int intervalMs) override
    {
        if (!timersWork)
            return false;
        // Starting a running timer replaces its due time: started at 0 for 500 ms and again at
        // 300, it is due at 800.
        timers[id] = m_clock.monotonicMs() + intervalMs;
        return true;
    }
    void stopTimer(std::uint32_t id) override { timers.erase(id); }
    void endProgram(int code) override
    {
        exitCode = code;
        endedAt = m_clock.monotonicMs();
        // With no timers left, a later advance() only moves the clock, and an ended program gets
        // no more OnTimer calls.
        timers.clear();
    }

    bool running(std::uint32_t id) const { return timers.count(id) != 0; }
    std::int64_t dueIn(std::uint32_t id) const { return timers.at(id) - m_clock.monotonicMs(); }

    // Moves the clock on, firing every timer that falls due on the way, in order.
    void advance(LinkControl &control, std::int64_t ms)
    {
        const std::int64_t end = m_clock.monotonicMs() + ms;
        // The search starts over after each timer because OnTimer may start, stop or clear timers,
        // which would invalidate an iterator kept across the call.
        for (;;) {
            auto next = timers.end();
            // The map runs in order of id and the comparison is strict, so of two timers due at
            // the same moment the lower id fires first. A timer due exactly at the end still
            // fires.
            for (auto it = timers.begin(); it != timers.end(); ++it)
                if (it->second <= end && (next == timers.end() || it->second < next->second))
                    next = it;
            if (next == timers.end())
                break;
            // The clock moves to the due time before the call, so a timer started in OnTimer
            // counts from there: one of 500 ms that restarts itself fires at 500, 1000 and 1500
            // within advance(1500).
            m_clock.advance(next->second - m_clock.monotonicMs());
            std::uint32_t id = next->first;
            // Removed before the call because timers fire once; removing it afterwards would
            // delete a timer that OnTimer had just started under the same id.
            timers.erase(next);
            control.OnTimer(id);
        }
        m_clock.advance(end - m_clock.monotonicMs());
    }

    // Takes the frames written since the last call.
    std::vector<Bytes> take()
    {
        std::vector<Bytes> out;
        out.swap(written);
        writeTimes.clear();
        return out;
    }

    bool portOpens = true;
    bool dsr = true;
    bool timersWork = true;
    bool portClosed = false;
    LinkConfig openedWith;
    std::vector<Bytes> written;
    std::vector<std::int64_t> writeTimes;
    std::vector<std::string> rates;
    std::map<std::uint32_t, std::int64_t> timers;
    int exitCode = -1000;  // not ended
    std::int64_t endedAt = -1;

private:
    // Held by reference, so the clock must outlive the host.
    platform::ManualClock &m_clock;
};

} // namespace pabxlink::testing
