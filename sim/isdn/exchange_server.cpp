/*
 * Bridges sockets to the Exchange: one thread polls the listeners and the open connections, passes
 * received TCP bytes to the exchange and runs command lines from the control socket against it. A
 * single mutex guards the exchange, so the poll thread and callers of withExchange and waitUntil
 * take turns, and outgoing frames are sent while it is held. Before each poll the exchange's clock
 * is brought up to date, and its next due time limits the sleep. The control socket must be opened
 * before start, and the rc file written after it, when the port is known.
 */
#include "sim/isdn/exchange_server.h"

#include "sim/isdn/control_command.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <map>
#include <vector>

namespace sim::isdn {

namespace {
// Steady time does not jump when the system's date is set, so paced data and timers keep their
// spacing.
std::int64_t steadyUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch()).count();
}
} // namespace

// The callback runs inside calls on the exchange, with m_lock already held; sendFrame therefore
// must not lock it again.
ExchangeServer::ExchangeServer(ExchangeOptions options, B3Peer *peer)
    : m_exchange(std::move(options), peer,
                 [this](int connection, Bytes frame) { sendFrame(connection, frame); }) {}

ExchangeServer::~ExchangeServer() { stop(); }

bool ExchangeServer::start(std::uint16_t port) {
    m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listen < 0) {
        m_error = std::strerror(errno);
        return false;
    }
    int one = 1;
    setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    // With port 0 the system picks a free port, and getsockname reads back which one.
    socklen_t size = sizeof address;
    // The library reads port 65535 as "no port": take another one.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (bind(m_listen, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
            listen(m_listen, 8) != 0 ||
            getsockname(m_listen, reinterpret_cast<sockaddr *>(&address), &size) != 0) {
            m_error = std::strerror(errno);
            close(m_listen);
            m_listen = -1;
            return false;
        }
        m_port = ntohs(address.sin_port);
        if (m_port != 65535) break;
        close(m_listen);
        m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The retry gives up the requested number and lets the system choose.
        address.sin_port = 0;
    }
    // The wake-up descriptor has to exist before the thread starts, because run polls it from its
    // first round.
    m_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_thread = std::thread([this] { run(); });
    return true;
}

bool ExchangeServer::openControl(const std::string &path) {
    sockaddr_un address{};
    // The path must leave room for its terminating zero, which the zeroed address supplies behind
    // the copied characters.
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        m_error = "control socket path too long";
        return false;
    }
    struct stat st;
    // lstat looks at the path itself, so a symbolic link is refused even if it leads to a socket.
    if (::lstat(path.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) {
            m_error = path + " exists and is not a socket";
            return false;
        }
        ::unlink(path.c_str());
    }
    m_control = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    // Nobody can connect before listen, so the mode is set in time.
    if (m_control < 0 || bind(m_control, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::chmod(path.c_str(), 0600) != 0 || listen(m_control, 4) != 0) {
        m_error = path + ": " + std::strerror(errno);
        if (m_control >= 0) close(m_control);
        m_control = -1;
        return false;
    }
    m_controlPath = path;
    return true;
}

void ExchangeServer::serveControl(int connection, std::string &pending) {
    // For example, 5000 bytes without a newline are cut to 1025, one more than the limit, so the
    // length test still fails when the newline arrives.
    constexpr std::size_t LongestLine = 1024;
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
        std::string line = pending.substr(0, end);
        pending.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        std::string answer = "error line too long";
        // The lock is taken for each command alone and is free again before the answer is sent.
        // Calling this with m_lock held would deadlock.
        if (line.size() <= LongestLine) withExchange([&](Exchange &e) { answer = RunControlLine(line, e); });
        answer += '\n';
        [[maybe_unused]] auto n = send(connection, answer.data(), answer.size(), MSG_NOSIGNAL);
    }
    // The rest of a line too long to be a command is not kept; its newline gets the error.
    if (pending.size() > LongestLine) pending.resize(LongestLine + 1);
}

// The thread is joined before the descriptors are closed, since it may still be polling them.
// Everything is then set to -1, so the destructor can call this again after an explicit stop.
void ExchangeServer::stop() {
    if (m_thread.joinable()) {
        std::uint64_t one = 1;
        [[maybe_unused]] auto n = write(m_wake, &one, sizeof one);
        m_thread.join();
    }
    if (m_listen >= 0) close(m_listen);
    if (m_wake >= 0) close(m_wake);
    if (m_control >= 0) {
        close(m_control);
        ::unlink(m_controlPath.c_str());
    }
    m_listen = m_wake = m_control = -1;
}

bool ExchangeServer::writeRcFile(const std::string &home) const {
    std::ofstream rc(home + "/.capi20rc", std::ios::trunc);
    rc << "TRACELEVEL 0\n"
       << "REMOTE rcapi 127.0.0.1 " << m_port << "\n";
    // Closing first flushes the buffer, so a failed write, such as on a full disk, shows in the
    // returned state.
    rc.close();
    return bool(rc);
}

// The mutex is not recursive: f must not call withExchange or waitUntil. Waiters are woken
// afterwards because f may have made their condition true.
void ExchangeServer::withExchange(const std::function<void(Exchange &)> &f) {
    std::lock_guard guard(m_lock);
    f(m_exchange);
    m_changed.notify_all();
}

bool ExchangeServer::waitUntil(const std::function<bool(const Exchange &)> &pred, int timeoutMs) {
    std::unique_lock guard(m_lock);
    // The condition is tested under the lock, at once and after each notification; when the time
    // runs out, its value at that moment is returned.
    return m_changed.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                              [&] { return pred(m_exchange); });
}

void ExchangeServer::sendFrame(int connection, const Bytes &frame) {
    // One send per frame: the library reads the length word with a single recv.
    [[maybe_unused]] auto n = send(connection, frame.data(), frame.size(), MSG_NOSIGNAL);
}

int ExchangeServer::advanceClock() {
    std::lock_guard guard(m_lock);
    if (m_manualClock) return -1;
    const std::int64_t now = steadyUs();
    m_exchange.advanceTo(now);
    m_changed.notify_all();
    const auto due = m_exchange.nextDueUs();
    if (!due) return -1;
    // Rounded up to whole milliseconds: something due in 1500 us gives 2 ms. Rounding down would
    // wake poll too early and make it spin until the time came. The sleep is capped at a minute.
    return int(std::min<std::int64_t>((*due - now + 999) / 1000, 60'000));
}

void ExchangeServer::run() {
    std::vector<int> connections;
    std::map<int, std::string> controls;  // control connections and what they sent of a line
    for (;;) {
        // The first three slots are fixed. Without a control socket m_control is -1, which poll
        // skips, leaving its revents at zero.
        std::vector<pollfd> fds = {{m_wake, POLLIN, 0}, {m_listen, POLLIN, 0}, {m_control, POLLIN, 0}};
        for (int c : connections) fds.push_back({c, POLLIN, 0});
        for (const auto &[c, pending] : controls) fds.push_back({c, POLLIN, 0});
        if (poll(fds.data(), fds.size(), advanceClock()) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // Only stop writes to the wake-up descriptor, so any event on it ends the loop.
        if (fds[0].revents) break;
        if (fds[1].revents & POLLIN) {
            int c = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (c >= 0) {
                int one = 1;
                // Without these, back-to-back frames stall for the 40 ms of
                // Nagle and delayed acknowledgement.
                setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                connections.push_back(c);
            }
        }
        if (m_control >= 0 && (fds[2].revents & POLLIN)) {
            const int c = accept4(m_control, nullptr, nullptr, SOCK_CLOEXEC);
            if (c >= 0) controls[c];
        }
        const std::size_t firstControl = 3 + connections.size();
        for (std::size_t i = 3; i < fds.size(); ++i) {
            if (!fds[i].revents) continue;
            const int c = fds[i].fd;
            std::uint8_t buffer[4096];
            if (i >= firstControl) {
                const ssize_t n = recv(c, buffer, sizeof buffer, MSG_DONTWAIT);
                if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
                if (n <= 0) {
                    close(c);
                    controls.erase(c);
                    continue;
                }
                controls[c].append(reinterpret_cast<const char *>(buffer), std::size_t(n));
                serveControl(c, controls[c]);
                continue;
            }
            int one = 1;
            // Linux does not keep quick acknowledgement switched on, so it is set again before
            // each read.
            setsockopt(c, IPPROTO_TCP, TCP_QUICKACK, &one, sizeof one);
            const ssize_t n = recv(c, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            std::lock_guard guard(m_lock);
            // Time moves first, so that what was already due happens before the new bytes are
            // handled.
            if (!m_manualClock) m_exchange.advanceTo(steadyUs());
            if (n > 0) m_exchange.bytesReceived(c, std::span(buffer, std::size_t(n)));
            if (n <= 0 || m_exchange.broken(c)) {
                // The descriptor doubles as the exchange's connection number, so the exchange is
                // told before close frees that number for reuse.
                m_exchange.connectionClosed(c);
                close(c);
                std::erase(connections, c);
            }
            m_changed.notify_all();
        }
    }
    // Connections still open at the stop end as if their applications had closed them, so the
    // exchange clears their calls.
    std::lock_guard guard(m_lock);
    for (int c : connections) {
        m_exchange.connectionClosed(c);
        close(c);
    }
    for (const auto &[c, pending] : controls) close(c);
}

} // namespace sim::isdn
