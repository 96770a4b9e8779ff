#pragma once
// Starting the control program and waiting for a process to end, also one that another
// client started. The waiter reaps the process when it is our own child.

#include <string>
#include <sys/types.h>
#include <vector>

namespace linkdrv {

// Starts the program in a process group of its own, so that it outlives the client
// that started it and a terminal's signals to that client; stdin and stdout are
// /dev/null. The pid, or -1.
pid_t startDetachedProgram(const std::string &path, const std::vector<std::string> &arguments);

class ProcessWaiter {
public:
    ProcessWaiter() = default;
    explicit ProcessWaiter(pid_t pid);
    ~ProcessWaiter();
    ProcessWaiter(ProcessWaiter &&other) noexcept;
    ProcessWaiter &operator=(ProcessWaiter &&other) noexcept;

    bool valid() const { return m_fd >= 0; }
    // Readable once the process has ended.
    int fd() const { return m_fd; }
    // True when it ended within the time.
    bool wait(int timeoutMs);

private:
    void reap();
    pid_t m_pid = 0;
    int m_fd = -1;
};

} // namespace linkdrv
