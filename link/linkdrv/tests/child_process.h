#pragma once
// A program of the build started as a real process for the multi-process tests, with
// its stdin and stdout on pipes: the test writes commands and reads the lines it prints.

#include <string>
#include <sys/types.h>
#include <vector>

namespace linkdrv::testing {

class ChildProcess {
public:
    // path: absolute; the child inherits the environment.
    ChildProcess(const std::string &path, const std::vector<std::string> &arguments);
    ~ChildProcess(); // kills it if still running
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }
    void send(const std::string &line);
    // The next line it prints; "" at its end or after timeoutMs (a safety net only).
    std::string readLine(int timeoutMs = 20000);
    // Reads lines until one equals `line`; false when the output ends first.
    bool waitFor(const std::string &line, int timeoutMs = 20000);
    // Its exit status (128 + signal when killed), -1 when it did not end in time.
    int wait(int timeoutMs = 20000);
    void kill(int signal);

private:
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    std::string m_buffer;
    bool m_reaped = false;
};

// The folder the test programs run from, and the program folder beside it.
std::string testsFolder();
std::string programFolder();

} // namespace linkdrv::testing
