/*
 * Runs the PABX simulator as a child process for the end-to-end tests and collects its output in a
 * file. The constructor spawns it and waits for the line's link to appear; Stop() ends and reaps
 * it, and BytesIn() reads a byte count from the final output. m_pid is the shared state: above
 * zero while a child is held, -1 otherwise.
 */
#include "download/serialflash/tests/pabxsim_process.h"

#include <cctype>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// POSIX leaves the declaration of environ to the program.
extern char **environ;

namespace serialflash::testing {

// Gives -1 when the program cannot be started; the caller has to reap the child.
pid_t SpawnWithOutput(const std::filesystem::path &program, const std::vector<std::string> &argv,
                      const std::filesystem::path &output)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Actions run in order: stdout is opened first, then stderr joins it and shares its file
    // offset.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // The pointers borrow from argv, which outlives the call; the list must end in a null pointer.
    std::vector<char *> args;
    for (const auto &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, args.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

PabxsimProcess::PabxsimProcess(const std::filesystem::path &folder, const std::vector<std::string> &options)
    : m_line(folder / "line"), m_image(folder / "pabx-image.bin"), m_output(folder / "pabxsim.out")
{
    std::vector<std::string> argv = {"pabxsim", "download", "--link", m_line.string(), "--image", m_image.string()};
    argv.insert(argv.end(), options.begin(), options.end());
    m_pid = SpawnWithOutput(PABXSIM_PROGRAM, argv, m_output);
    // Its start, not a protocol wait: the link appears once the line is open.
    for (int i = 0; i < 500 && m_pid > 0 && !std::filesystem::exists(m_line); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // After 500 waits of 10 ms, about five seconds, without a link, the child is ended and
    // Started() gives false.
    if (!std::filesystem::exists(m_line))
        Stop();
}

PabxsimProcess::~PabxsimProcess() { Stop(); }

std::string PabxsimProcess::Output() const
{
    std::ifstream in(m_output);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string PabxsimProcess::Stop()
{
    // Makes a second call harmless; kill() with -1 would signal every process it may reach.
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        // The child is reaped by now, so the output is complete and the pid may be reused by the
        // system.
        m_pid = -1;
    }
    return Output();
}

// Stops the simulator first. "download bytes in 1234" gives 1234; a missing line or number gives
// the largest value, which no count of 0 can be mistaken for.
std::size_t PabxsimProcess::BytesIn()
{
    const std::string out = Stop();
    const std::string lead = "download bytes in ";
    const std::size_t at = out.find(lead);
    const std::size_t digits = at == std::string::npos ? at : at + lead.size();
    if (digits == std::string::npos || digits >= out.size() || !std::isdigit(static_cast<unsigned char>(out[digits])))
        return ~0ul;
    return std::stoul(out.substr(digits));
}

} // namespace serialflash::testing
