#pragma once
// Runs an Exchange on a TCP listener at 127.0.0.1, on a thread of its own, the
// way a remote-CAPI server runs beside libcapi20. Tests and pabxsim point the
// library at it with an rc file in HOME.

#include "sim/isdn/exchange.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace sim::isdn {

class ExchangeServer {
public:
    ExchangeServer(ExchangeOptions options, B3Peer *peer);
    ~ExchangeServer();
    ExchangeServer(const ExchangeServer &) = delete;
    ExchangeServer &operator=(const ExchangeServer &) = delete;

    // The exchange's clock stands still but for what a test moves it by (Exchange::advanceTo
    // through withExchange). Before start.
    void useManualClock() { m_manualClock = true; }

    // Opens the control socket (mode 0600) at path, which start then serves: one command per
    // line (control_command.h). A socket left at path by an earlier run is replaced, any other
    // file is not. Before start; false with error() when it cannot.
    bool openControl(const std::string &path);

    // False when no port could be had; error() says why.
    bool start(std::uint16_t port = 0);
    void stop();
    std::uint16_t port() const { return m_port; }
    const std::string &error() const { return m_error; }

    // Writes "$home/.capi20rc" so that libcapi20 finds this server. The library
    // cuts the last character of every line, so every line ends in a newline.
    bool writeRcFile(const std::string &home) const;

    // Runs f on the exchange under its lock (options, hang-up, the log).
    void withExchange(const std::function<void(Exchange &)> &f);
    // Waits until pred holds for the exchange, or the time is up.
    bool waitUntil(const std::function<bool(const Exchange &)> &pred, int timeoutMs);

private:
    void run();
    void sendFrame(int connection, const Bytes &frame);
    // Moves the exchange's clock to real time (unless it is manual) and says how long poll may
    // sleep until the next thing is due (-1: nothing is).
    int advanceClock();
    void serveControl(int connection, std::string &pending);

    Exchange m_exchange;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::thread m_thread;
    int m_listen = -1;
    int m_wake = -1;
    int m_control = -1;
    std::string m_controlPath;
    std::uint16_t m_port = 0;
    bool m_manualClock = false;
    std::string m_error;
};

} // namespace sim::isdn
