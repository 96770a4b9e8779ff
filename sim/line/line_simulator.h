#pragma once
// Runs a LinePeer on a pseudo-terminal in a thread of its own, on real time, with the
// optional pacing of both directions at the line rate.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "sim/line/line_peer.h"
#include "sim/line/pty_line.h"

namespace sim::line {

class LineSimulator {
public:
    LineSimulator(LineOptions options, UpperPart &upper);
    ~LineSimulator();

    bool start();
    void stop();
    const std::string &slavePath() const { return m_pty.slavePath(); }
    const std::string &error() const { return m_pty.error(); }

    // Runs fn on the peer under the simulator's lock.
    void withPeer(const std::function<void(LinePeer &)> &fn);
    void sendBlock(std::uint8_t service, const Bytes &block);
    void disconnect();

    static std::int64_t nowMs();
    // Bytes taken from and put on the line so far.
    std::size_t bytesIn() const { return m_bytesIn; }
    std::size_t bytesOut() const { return m_bytesOut; }

private:
    void run();
    void wake();
    void flushOutput(std::int64_t nowUs);
    // The line's schedule is kept in microseconds, so that a paced line costs the bytes'
    // wire time and not a millisecond more per chunk; the peer keeps to milliseconds.
    static std::int64_t nowUs();
    std::int64_t wireUs(std::size_t bytes) const;

    LineOptions m_options;
    PtyLine m_pty;
    LinePeer m_peer;
    std::mutex m_lock;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    int m_wakeFd = -1;
    std::atomic<std::size_t> m_bytesIn{0}, m_bytesOut{0};

    struct Timed {
        std::int64_t dueAt; // microseconds
        Bytes bytes;
    };
    std::vector<Timed> m_inbound;   // received, handled when their wire time has passed
    std::vector<Timed> m_outbound;  // to write once due
    Bytes m_unwritten;              // due, but the line did not take it yet
};

} // namespace sim::line
