#pragma once
// Starting the suite's programs and watching any process end.
//
//   auto pid = platform::startProgram("LINKCTL.EXE", {"-bgnd"});    // programFolder()/linkctl
//   platform::ProcessHandle ctl(*pid);                               // any pid, child or not
//   if (ctl.wait(3000) == platform::ProcessWait::TimedOut) ...
//   loop.watchFd(ctl.fd(), EPOLLIN, ...);                            // readable once it ended
//
// Programs are started from the program folder (folders.h), or from another install
// folder the caller names, by their file name without folder; the names the settings use ("LINKCTL.EXE", "linkctl.exe")
// map to the one Linux name ("linkctl"). No shell is involved.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace platform {

// "LINKCTL.EXE", "Linkctl" -> "linkctl"; "" for a name with a folder in it.
std::string programFileName(std::string_view name);

// The new process's pid, or nullopt (with a reason in *error).
std::optional<pid_t> startProgram(std::string_view name, const std::vector<std::string> &arguments,
                                  std::string *error = nullptr);
// The same from another install folder of the suite (a library's own, say).
std::optional<pid_t> startProgramIn(const std::filesystem::path &folder, std::string_view name,
                                    const std::vector<std::string> &arguments, std::string *error = nullptr);

// Starts the program at an absolute path with exactly this argv (argv[0] first;
// empty: the path): no shell, no search of PATH, and no descriptor but 0, 1 and 2
// goes to the new process. A relative path is refused.
//
//   auto pid = platform::startProgramAt("/opt/pabx/bin/chargelog", {"chargelog", "/auto"});
std::optional<pid_t> startProgramAt(const std::filesystem::path &path, const std::vector<std::string> &argv,
                                    std::string *error = nullptr);

enum class ProcessWait { Exited, TimedOut, Error };

class ProcessHandle {
public:
    ProcessHandle() = default;
    // A handle on a running process; one that is not there counts as ended.
    explicit ProcessHandle(pid_t pid);
    ~ProcessHandle();
    ProcessHandle(ProcessHandle &&other) noexcept;
    ProcessHandle &operator=(ProcessHandle &&other) noexcept;
    ProcessHandle(const ProcessHandle &) = delete;
    ProcessHandle &operator=(const ProcessHandle &) = delete;

    pid_t pid() const { return m_pid; }
    // Readable once the process has ended (for EventLoop::watchFd); -1 if gone already.
    int fd() const { return m_fd; }
    bool hasEnded() const;
    // Waits at most timeoutMs (< 0: for ever) on the kernel's clock.
    ProcessWait wait(int timeoutMs);
    // The exit code of a child of ours once it has ended (it is reaped then).
    std::optional<int> exitCode();

private:
    pid_t m_pid = 0;
    int m_fd = -1;
    std::optional<int> m_exitCode;
};

// Shorthand for ProcessHandle(pid).wait(timeoutMs).
ProcessWait waitForProcessExit(pid_t pid, int timeoutMs);

} // namespace platform
