/*
 * Starts programs and watches processes end. The start functions check the name or path and the
 * execute permission first, so that the caller gets a readable reason, and then share spawn().
 * ProcessHandle holds a pidfd, a descriptor that becomes readable when its process ends, and
 * hasEnded(), wait() and exitCode() all work through it.
 */
#include "platform/process.h"

#include "platform/folders.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char **environ;

namespace platform {

namespace {

std::optional<pid_t> spawn(const std::string &path, const std::vector<std::string> &arguments,
                           bool onlyStandardDescriptors, std::string *error)
{
    std::vector<char *> argv;
    // The pointers refer to the caller's strings, which must stay unchanged until posix_spawn()
    // returns. The list has to end with a null pointer.
    for (const auto &a : arguments)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Closes everything from 3 upwards in the new process. Without this, descriptors not marked
    // close-on-exec are inherited.
    if (onlyStandardDescriptors)
        posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    // A program we start gets the signals a fresh process has: a caller that blocks or
    // ignores its stop signals (to take them on its event loop) must not pass that on.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGPIPE})
        sigaddset(&stopSignals, signal);
    posix_spawnattr_setsigdefault(&attributes, &stopSignals);
    // The mask and the default set only take effect through these flags.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    // posix_spawn() returns the error number itself, so rc is what strerror() gets, not errno.
    const int rc = ::posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        if (error)
            *error = path + ": " + std::strerror(rc);
        return std::nullopt;
    }
    return pid;
}

} // namespace

// Lowering the case comes before the suffix test, so "LINKCTL.EXE" becomes "linkctl.exe" and then
// "linkctl". A bare ".exe" is kept, since cutting it would leave the empty string that means
// "refused".
std::string programFileName(std::string_view name)
{
    if (name.empty() || name.find_first_of("/\\") != std::string_view::npos || name == "." || name == "..")
        return {};
    std::string file(name);
    for (char &c : file)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    if (file.size() > 4 && file.compare(file.size() - 4, 4, ".exe") == 0)
        file.resize(file.size() - 4);
    return file;
}

std::optional<pid_t> startProgram(std::string_view name, const std::vector<std::string> &arguments,
                                  std::string *error)
{
    return startProgramIn(programFolder(), name, arguments, error);
}

std::optional<pid_t> startProgramIn(const std::filesystem::path &folder, std::string_view name,
                                    const std::vector<std::string> &arguments, std::string *error)
{
    const std::string file = programFileName(name);
    if (file.empty()) {
        if (error)
            *error = std::string(name) + ": not a program name";
        return std::nullopt;
    }
    const std::string path = (folder / file).string();
    if (::access(path.c_str(), X_OK) != 0) {
        if (error)
            *error = path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    // The full path becomes argv[0]; the caller's arguments follow it.
    std::vector<std::string> argv{path};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return spawn(path, argv, false, error);
}

std::optional<pid_t> startProgramAt(const std::filesystem::path &path, const std::vector<std::string> &argv,
                                    std::string *error)
{
    if (!path.is_absolute()) {
        if (error)
            *error = path.string() + ": not an absolute path";
        return std::nullopt;
    }
    if (::access(path.c_str(), X_OK) != 0) {
        if (error)
            *error = path.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    return spawn(path.string(), argv.empty() ? std::vector<std::string>{path.string()} : argv, true, error);
}

// A pidfd stays with its process even if the pid number is used again later. A pid of 0 or less
// opens nothing and leaves m_fd at -1.
ProcessHandle::ProcessHandle(pid_t pid) : m_pid(pid)
{
    if (pid > 0)
        m_fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

ProcessHandle::~ProcessHandle()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// The member defaults are in place before the assignment runs, so it finds m_fd at -1 and closes
// nothing.
ProcessHandle::ProcessHandle(ProcessHandle &&other) noexcept { *this = std::move(other); }

ProcessHandle &ProcessHandle::operator=(ProcessHandle &&other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_pid = std::exchange(other.m_pid, 0);
        // The source is left with -1, so its destructor does not close the descriptor that now
        // belongs here.
        m_fd = std::exchange(other.m_fd, -1);
        m_exitCode = std::exchange(other.m_exitCode, std::nullopt);
    }
    return *this;
}

bool ProcessHandle::hasEnded() const
{
    if (m_fd < 0)
        return true;
    pollfd pfd{m_fd, POLLIN, 0};
    return ::poll(&pfd, 1, 0) > 0;
}

ProcessWait ProcessHandle::wait(int timeoutMs)
{
    // Without a descriptor, a real pid counts as a process that has gone, while a default-made
    // handle has nothing to wait for and gives Error.
    if (m_fd < 0)
        return m_pid > 0 ? ProcessWait::Exited : ProcessWait::Error;
    for (;;) {
        pollfd pfd{m_fd, POLLIN, 0};
        const int n = ::poll(&pfd, 1, timeoutMs);
        if (n < 0 && errno == EINTR)
            continue; // a signal; the time-out starts again, which errs on the long side
        if (n < 0)
            return ProcessWait::Error;
        return n == 0 ? ProcessWait::TimedOut : ProcessWait::Exited;
    }
}

std::optional<int> ProcessHandle::exitCode()
{
    // waitid() reaps the child, so it can succeed only once; later calls answer from the stored
    // code.
    if (m_exitCode || m_fd < 0)
        return m_exitCode;
    // Zeroed because, with WNOHANG, si_pid staying 0 is the sign that the child is still running.
    siginfo_t info{};
    if (::waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(m_fd), &info, WEXITED | WNOHANG) != 0 ||
        info.si_pid == 0)
        return std::nullopt; // not our child, or still running
    // A normal exit gives its own code; a death by signal gives 128 plus the signal number, as
    // shells do, so SIGKILL (9) gives 137.
    m_exitCode = info.si_code == CLD_EXITED ? info.si_status : 128 + info.si_status;
    return m_exitCode;
}

ProcessWait waitForProcessExit(pid_t pid, int timeoutMs) { return ProcessHandle(pid).wait(timeoutMs); }

} // namespace platform
