#pragma once
// Starts platform_ipc_helper (built beside the tests) as a real second process and
// reads the lines it prints, so cross-process cases talk to another pid.

#include <string>
#include <sys/types.h>
#include <vector>

namespace platform::testing {

class HelperProcess {
public:
    explicit HelperProcess(const std::vector<std::string> &arguments);
    ~HelperProcess(); // kills it if still running
    HelperProcess(const HelperProcess &) = delete;
    HelperProcess &operator=(const HelperProcess &) = delete;

    pid_t pid() const { return m_pid; }
    // The next line of its output, "" on end or after 20 s (a safety net, not a timing).
    std::string readLine();
    // Waits for it to end; its exit status (or 128 + signal).
    int wait();
    void kill(int signal);

private:
    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_buffer;
    bool m_reaped = false;
};

} // namespace platform::testing
