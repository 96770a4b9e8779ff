/*
 * Runs a program with two pipes as its stdin and stdout, so a test can steer it line by line.
 * Output is read in chunks into m_buffer, from which readLine cuts lines and waitFor searches for
 * one. m_reaped records that wait() has collected the exit status; from then on the pid may belong
 * to another process and is neither signalled nor waited for. Time-outs are turned into one fixed
 * end time, so repeated reads do not extend them.
 */
#include "link/linkdrv/tests/child_process.h"

#include <chrono>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace linkdrv::testing {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Never negative, because poll() would take a negative time-out as waiting without limit.
int msLeft(SteadyClock::time_point end)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - SteadyClock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

} // namespace

ChildProcess::ChildProcess(const std::string &path, const std::vector<std::string> &arguments)
{
    // Close-on-exec keeps the pipe ends out of the child, apart from the copies made as 0 and 1 by
    // dup2, which do not inherit the flag.
    int toChild[2], fromChild[2];
    if (::pipe2(toChild, O_CLOEXEC) != 0)
        return;
    if (::pipe2(fromChild, O_CLOEXEC) != 0) {
        ::close(toChild[0]);
        ::close(toChild[1]);
        return;
    }
    // The pointers refer to the caller's strings, which outlive the spawn call; the list must end
    // in a null pointer.
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(path.c_str()));
    for (const auto &a : arguments)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    if (::posix_spawn(&m_pid, path.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        m_pid = -1;
    // The child's ends are closed in the parent next. If the parent kept the write end of the
    // output pipe, readLine would never see the end of the output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    m_in = toChild[1];
    m_out = fromChild[0];
}

ChildProcess::~ChildProcess()
{
    if (m_in >= 0)
        ::close(m_in);
    if (m_pid > 0 && !m_reaped) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    if (m_out >= 0)
        ::close(m_out);
}

void ChildProcess::send(const std::string &line)
{
    const std::string text = line + "\n";
    if (m_in >= 0 && ::write(m_in, text.data(), text.size()) < 0) {
        // The child has gone; its output tells the test.
    }
}

// Returns one line without its newline and keeps the rest: after reading "a\nb\n" it gives "a",
// and the next call gives "b" without touching the pipe. Text after the last newline is not
// returned when the output ends.
std::string ChildProcess::readLine(int timeoutMs)
{
    const auto end = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto nl = m_buffer.find('\n');
        if (nl != std::string::npos) {
            std::string line = m_buffer.substr(0, nl);
            m_buffer.erase(0, nl + 1);
            return line;
        }
        pollfd pfd{m_out, POLLIN, 0};
        if (m_out < 0 || ::poll(&pfd, 1, msLeft(end)) <= 0)
            return {};
        char chunk[4096];
        const ssize_t n = ::read(m_out, chunk, sizeof chunk);
        if (n <= 0)
            return {};
        m_buffer.append(chunk, static_cast<std::size_t>(n));
    }
}

// Lines read before the match are thrown away, so expected lines must be waited for in the order
// they are printed.
bool ChildProcess::waitFor(const std::string &line, int timeoutMs)
{
    const auto end = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const int left = msLeft(end);
        if (left == 0)
            return false;
        const std::string got = readLine(left);
        if (got == line)
            return true;
        if (got.empty())
            return false;
    }
}

// Polls without blocking so that the time-out can be kept, and looks at least once even with
// timeoutMs 0. A child killed by signal 9 gives 128 + 9 = 137. The status is handed out once;
// later calls return -1.
int ChildProcess::wait(int timeoutMs)
{
    if (m_pid <= 0)
        return -1;
    if (m_reaped)
        return -1;
    const auto end = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        const pid_t r = ::waitpid(m_pid, &status, WNOHANG);
        if (r == m_pid) {
            m_reaped = true;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (r < 0 || msLeft(end) == 0)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void ChildProcess::kill(int signal)
{
    if (m_pid > 0 && !m_reaped)
        ::kill(m_pid, signal);
}

std::string testsFolder()
{
    char exe[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    const std::string path(exe, n > 0 ? static_cast<std::size_t>(n) : 0);
    return path.substr(0, path.rfind('/'));
}

// With tests in /build/tests, this gives /build/bin.
std::string programFolder()
{
    const std::string tests = testsFolder();
    return tests.substr(0, tests.rfind('/')) + "/bin";
}

} // namespace linkdrv::testing
