/*
 * Spawns the helper with its stdout on a pipe, hands that output out line by line, and ends and
 * reaps the child. A failed start leaves the pid at -1, so wait returns -1 and neither kill nor
 * the destructor sends a signal. Once wait has reaped the child, that pid is not signalled again.
 */
#include "helper_process.h"

#include <climits>
#include <fcntl.h>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace platform::testing {

namespace {
std::string helperPath()
{
    char exe[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string path(exe, n > 0 ? static_cast<std::size_t>(n) : 0);
    return path.substr(0, path.rfind('/')) + "/platform_ipc_helper";
}
} // namespace

HelperProcess::HelperProcess(const std::vector<std::string> &arguments)
{
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return;
    const std::string path = helperPath();
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(path.c_str()));
    for (const auto &a : arguments)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 leaves descriptor 1 without close-on-exec, so the child keeps just that copy of the
    // pipe. The parent closes its own write end below; while it stayed open, the reader would
    // never see the end of the output.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    if (::posix_spawn(&m_pid, path.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    m_out = pipeFds[0];
}

HelperProcess::~HelperProcess()
{
    if (m_pid > 0 && !m_reaped) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    if (m_out >= 0)
        ::close(m_out);
}

std::string HelperProcess::readLine()
{
    for (;;) {
        const auto nl = m_buffer.find('\n');
        if (nl != std::string::npos) {
            std::string line = m_buffer.substr(0, nl);
            m_buffer.erase(0, nl + 1);
            return line;
        }
        pollfd pfd{m_out, POLLIN, 0};
        if (::poll(&pfd, 1, 20000) <= 0)
            return {};
        char chunk[4096];
        const ssize_t n = ::read(m_out, chunk, sizeof chunk);
        if (n <= 0)
            return {};
        m_buffer.append(chunk, static_cast<std::size_t>(n));
    }
}

int HelperProcess::wait()
{
    int status = 0;
    if (m_pid <= 0 || ::waitpid(m_pid, &status, 0) != m_pid)
        return -1;
    m_reaped = true;
    // A child killed by SIGKILL gives 128 + 9 = 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void HelperProcess::kill(int signal)
{
    // A reaped pid may already belong to another process.
    if (m_pid > 0 && !m_reaped)
        ::kill(m_pid, signal);
}

} // namespace platform::testing
