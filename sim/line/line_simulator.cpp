/*
 * Moves bytes between a pseudo-terminal and a LinePeer on a thread of its own. Bytes read from the
 * master wait in m_inbound until their wire time has passed and then go to the peer; the peer's
 * output waits in m_outbound, moves to m_unwritten when due and is written from there. Other
 * threads reach the peer through withPeer, which takes m_lock and then wakes the loop through an
 * eventfd.
 */
#include "sim/line/line_simulator.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace sim::line {

// The peer keeps a reference to upper, so upper must outlive the simulator.
LineSimulator::LineSimulator(LineOptions options, UpperPart &upper) : m_options(options), m_peer(options, upper) {}

LineSimulator::~LineSimulator()
{
    // The thread polls m_wakeFd, so it must be joined before the descriptor is closed.
    stop();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

std::int64_t LineSimulator::nowMs()
{
    return nowUs() / 1000;
}

std::int64_t LineSimulator::nowUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

bool LineSimulator::start()
{
    if (!m_pty.open())
        return false;
    m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wakeFd < 0)
        return false;
    m_thread = std::thread([this] { run(); });
    return true;
}

void LineSimulator::stop()
{
    m_stop = true;
    if (m_thread.joinable()) {
        wake();
        m_thread.join();
    }
}

void LineSimulator::wake()
{
    std::uint64_t one = 1;
    ssize_t n = ::write(m_wakeFd, &one, sizeof one);
    (void)n;
}

// fn runs with m_lock held and the mutex is not recursive: calling withPeer, sendBlock or
// disconnect from inside fn would deadlock. The wake makes the loop collect new output and work
// out its next deadline again.
void LineSimulator::withPeer(const std::function<void(LinePeer &)> &fn)
{
    {
        std::lock_guard guard(m_lock);
        fn(m_peer);
    }
    wake();
}

void LineSimulator::sendBlock(std::uint8_t service, const Bytes &block)
{
    withPeer([&](LinePeer &peer) { peer.sendBlock(service, block, nowMs()); });
}

void LineSimulator::disconnect()
{
    withPeer([](LinePeer &peer) { peer.disconnect(); });
}

std::int64_t LineSimulator::wireUs(std::size_t bytes) const
{
    if (!m_options.pace)
        return 0;
    // The lower bound of 1 prevents a division by zero. At 9600 baud, 96 bytes take 96 * 10 *
    // 1000000 / 9600 = 100000 us.
    const auto rate = static_cast<std::size_t>(std::max(m_peer.lineRate(), 1));
    // Ten bits a byte: start, eight data bits, stop.
    return static_cast<std::int64_t>(bytes * 10 * 1000000 / rate);
}

void LineSimulator::flushOutput(std::int64_t now)
{
    // Under m_lock. Output of the peer becomes due after its wire time.
    Bytes produced = m_peer.takeOutput();
    if (!produced.empty()) {
        // A chunk starts only when the one before it is through: with the last due at 100000 and
        // now at 40000, it starts at 100000.
        std::int64_t start = m_outbound.empty() ? now : std::max(now, m_outbound.back().dueAt);
        m_outbound.push_back({start + wireUs(produced.size()), std::move(produced)});
    }
    while (!m_outbound.empty() && m_outbound.front().dueAt <= now) {
        m_unwritten.insert(m_unwritten.end(), m_outbound.front().bytes.begin(), m_outbound.front().bytes.end());
        m_outbound.erase(m_outbound.begin());
    }
    // What the line does not take stays in m_unwritten, and run then polls for POLLOUT as well.
    while (!m_unwritten.empty()) {
        ssize_t n = ::write(m_pty.masterFd(), m_unwritten.data(), m_unwritten.size());
        if (n <= 0)
            break;
        m_bytesOut += static_cast<std::size_t>(n);
        m_unwritten.erase(m_unwritten.begin(), m_unwritten.begin() + n);
    }
}

void LineSimulator::run()
{
    std::uint8_t buffer[4096];
    while (!m_stop) {
        std::int64_t now = nowUs();
        std::int64_t wakeAt = now + 1000000;
        {
            std::lock_guard guard(m_lock);
            while (!m_inbound.empty() && m_inbound.front().dueAt <= now) {
                m_peer.onReceived(m_inbound.front().bytes.data(), m_inbound.front().bytes.size(), now / 1000);
                m_inbound.erase(m_inbound.begin());
            }
            // Runs after the due input, so an acknowledgement that has arrived is handled before
            // the peer looks at its timers.
            m_peer.onTime(now / 1000);
            flushOutput(now);
            if (auto d = m_peer.nextDeadline())
                wakeAt = std::min(wakeAt, *d * 1000);
            if (!m_inbound.empty())
                wakeAt = std::min(wakeAt, m_inbound.front().dueAt);
            if (!m_outbound.empty())
                wakeAt = std::min(wakeAt, m_outbound.front().dueAt);
        }
        pollfd fds[2] = {{m_pty.masterFd(), POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        if (!m_unwritten.empty())
            fds[0].events |= POLLOUT;
        const std::int64_t waitUs = std::clamp<std::int64_t>(wakeAt - now, 0, 1000000);
        const timespec timeout{static_cast<time_t>(waitUs / 1000000), static_cast<long>(waitUs % 1000000 * 1000)};
        if (::ppoll(fds, 2, &timeout, nullptr) < 0 && errno != EINTR)
            break;
        if (fds[1].revents & POLLIN) {
            // Reading sets the eventfd's count back to zero, so several wakes cost one pass; left
            // unread, it would end every later wait at once.
            std::uint64_t count;
            ssize_t n = ::read(m_wakeFd, &count, sizeof count);
            (void)n;
        }
        if (fds[0].revents & POLLIN) {
            ssize_t n = ::read(m_pty.masterFd(), buffer, sizeof buffer);
            if (n > 0) {
                m_bytesIn += static_cast<std::size_t>(n);
                std::lock_guard guard(m_lock);
                // The wait may have lasted up to a second, so the arrival time is read afresh.
                const std::int64_t t = nowUs();
                std::int64_t start = m_inbound.empty() ? t : std::max(t, m_inbound.back().dueAt);
                m_inbound.push_back({start + wireUs(static_cast<std::size_t>(n)), Bytes(buffer, buffer + n)});
            }
        }
    }
}

} // namespace sim::line
