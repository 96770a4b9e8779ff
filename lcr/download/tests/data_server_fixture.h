#pragma once
// `pabxsim isdn` with its LCR data server as a process of the test's own, the real Isdnport
// (libisdnport.so) on the real libcapi20 pointed at it, and a pump of the test's loop.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>

#include "platform/event_loop.h"
#include "platform/library.h"
#include "platform/process.h"
#include "remote/include/isdnport_interface.h"

namespace lcr::test {

inline constexpr const char *kServerNumber = "0190123";

class DataServerProcess {
public:
    // Starts the exchange with the data server at kServerNumber and the extra switches.
    bool Start(const std::vector<std::string> &extra) {
        const char *home = std::getenv("HOME");
        const std::string rc = std::string(home) + "/.capi20rc";
        std::remove(rc.c_str());
        std::vector<std::string> argv{"pabxsim", "isdn", "--rc-home", home, "--data-server", kServerNumber};
        argv.insert(argv.end(), extra.begin(), extra.end());
        auto pid = platform::startProgramAt(PABXSIM_PROGRAM, argv);
        if (!pid)
            return false;
        m_process = platform::ProcessHandle(*pid);
        // The rc file is the last thing it writes before it serves.
        for (int i = 0; i < 500; ++i) {
            std::ifstream file(rc);
            std::stringstream text;
            text << file.rdbuf();
            if (text.str().find("REMOTE rcapi 127.0.0.1 ") != std::string::npos && text.str().back() == '\n')
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    ~DataServerProcess() {
        if (m_process.pid() > 0) {
            ::kill(m_process.pid(), SIGTERM);
            m_process.wait(5000);
        }
    }

private:
    platform::ProcessHandle m_process;
};

// Isdnport's object from the library itself.
class RealIsdnport {
public:
    RealIsdnport() {
        if (m_library.loadPath(ISDNPORT_LIBRARY))
            if (auto query = m_library.function<remote::IsdnportQueryInterface>("QueryInterface"))
                m_port = query(1);
    }
    ~RealIsdnport() {
        if (m_port)
            m_port->Release();
    }
    remote::CIsdnportWnd *get() const { return m_port; }

private:
    platform::Library m_library;
    remote::CIsdnportWnd *m_port = nullptr;
};

inline bool PumpUntil(platform::EventLoop &loop, const std::function<bool()> &done, int timeoutMs = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        loop.processPending();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
        pollfd ready{loop.pollFd(), POLLIN, 0};
        poll(&ready, 1, 10);
    }
}

} // namespace lcr::test
