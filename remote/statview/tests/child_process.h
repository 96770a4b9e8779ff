#pragma once
// A program of the tests run as a real child process, with its standard input and
// output as pipes and its standard error in a file the test reads.

#include <string>
#include <sys/types.h>
#include <vector>

namespace statview::testing {

class ChildProcess {
public:
    ChildProcess(const std::vector<std::string> &argv, const std::string &stderrFile);
    ~ChildProcess(); // ends it if still running
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    pid_t pid() const { return m_pid; }
    void writeLine(const std::string &line);
    // The next line of its output, "" at its end or after 20 s (a safety net).
    std::string readLine();
    void closeInput();
    void signal(int number);
    int wait(); // exit status, or 128 + signal

private:
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    std::string m_buffer;
    bool m_reaped = false;
};

} // namespace statview::testing
