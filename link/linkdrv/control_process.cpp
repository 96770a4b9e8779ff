/*
 * Spawns a program detached from its caller and waits for processes through a pidfd, which poll
 * reports readable once the process has ended. A ProcessWaiter owns that descriptor: moving hands
 * it over and leaves -1 behind, so it is closed only once. After a successful wait the process is
 * reaped if it is a child, while the descriptor stays open until the waiter is destroyed or
 * assigned over.
 */
#include "link/linkdrv/control_process.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace linkdrv {

pid_t startDetachedProgram(const std::string &path, const std::vector<std::string> &arguments)
{
    // Only pointers are stored, so path and arguments must stay unchanged until posix_spawn
    // returns.
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(path.c_str()));
    for (const auto &a : arguments)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 makes the child's own pid its group id.
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = -1;
    if (::posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), environ) != 0)
        pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

ProcessWaiter::ProcessWaiter(pid_t pid) : m_pid(pid)
{
    if (pid > 0)
        m_fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

ProcessWaiter::~ProcessWaiter()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

ProcessWaiter::ProcessWaiter(ProcessWaiter &&other) noexcept : m_pid(other.m_pid), m_fd(other.m_fd)
{
    other.m_fd = -1;
}

ProcessWaiter &ProcessWaiter::operator=(ProcessWaiter &&other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_pid = other.m_pid;
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

bool ProcessWaiter::wait(int timeoutMs)
{
    // No descriptor, as after a failed pidfd_open or a pid of 0, counts as ended.
    if (m_fd < 0)
        return true;
    pollfd pfd{m_fd, POLLIN, 0};
    int r;
    do
        r = ::poll(&pfd, 1, timeoutMs);
    while (r < 0 && errno == EINTR);
    if (r <= 0)
        return false;
    reap();
    return true;
}

void ProcessWaiter::reap()
{
    // Only our own child can be reaped; for any other process this does nothing.
    siginfo_t info{};
    ::waitid(P_PIDFD, static_cast<id_t>(m_fd), &info, WEXITED | WNOHANG);
}

} // namespace linkdrv
