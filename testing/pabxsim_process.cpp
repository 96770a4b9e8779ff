/*
 * Runs the simulator as a child process and talks to it over a Unix stream socket. Starting it
 * launches the program, then polls its rc file and the control socket until both show that it
 * serves. Each command opens a connection of its own, so no socket state is kept between calls.
 * Stopping works on the process handle that the start filled in.
 */
#include "testing/pabxsim_process.h"

#include "testing/polling.h"

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace test_support {

bool StartPabxsimIsdn(platform::ProcessHandle &process, const char *program, const std::string &controlSocket,
                      const std::vector<std::string> &switches)
{
    const std::string home = Env("HOME");
    const std::string rcPath = home + "/.capi20rc";
    // The rc file is the last thing it writes before it serves: one left over would say so too early.
    std::remove(rcPath.c_str());
    std::vector<std::string> argv{"pabxsim", "isdn", "--rc-home", home, "--control", controlSocket};
    argv.insert(argv.end(), switches.begin(), switches.end());
    const auto pid = platform::startProgramAt(program, argv);
    if (!pid)
        return false;
    // Handed over before the wait, so the caller can still stop a process that never becomes
    // ready.
    process = platform::ProcessHandle(*pid);
    return WaitFor([&] {
        const std::string rc = ReadFile(rcPath);
        // The closing newline rules out a half-written file. back() is reached only after find()
        // succeeded, so rc is not empty there, and the socket is tried only once the file is
        // complete.
        return rc.find("REMOTE rcapi 127.0.0.1 ") != std::string::npos && rc.back() == '\n' &&
               ControlLine(controlSocket, "calls").rfind("ok", 0) == 0;
    });
}

std::string ControlLine(const std::string &socketPath, const std::string &line)
{
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The last byte stays zero from the initialisation and terminates the path.
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    if (::connect(s, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(s);
        return "no socket";
    }
    const std::string command = line + "\n";
    [[maybe_unused]] auto written = ::write(s, command.data(), command.size());
    std::string answer;
    // Reads byte by byte up to the newline; if the connection ends first, what has arrived so far
    // is the answer.
    char c = 0;
    while (::read(s, &c, 1) == 1 && c != '\n')
        answer += c;
    ::close(s);
    return answer;
}

bool StopProcess(platform::ProcessHandle &process)
{
    // Without a process there is nothing to end, and kill() with 0 or a negative pid would signal
    // whole process groups.
    if (process.pid() <= 0)
        return true;
    ::kill(process.pid(), SIGTERM);
    // Up to 15 seconds for an orderly end before SIGKILL.
    const bool ended = process.wait(15000) == platform::ProcessWait::Exited;
    if (!ended) {
        ::kill(process.pid(), SIGKILL);
        process.wait(5000);
    }
    process.exitCode();
    return ended;
}

} // namespace test_support
