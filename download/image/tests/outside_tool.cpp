/*
 * Starts a program with its output and errors sent to two files, waits for it, then reads both
 * files back and deletes them. Files instead of pipes mean the child cannot stall on a full pipe
 * while the parent only waits.
 */
#include "download/image/tests/outside_tool.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace download::testing {

namespace {

std::string Slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace

ToolRun RunTool(const std::vector<std::string> &arguments)
{
    ToolRun run;
    // The process id keeps test processes that share a working directory off each other's files.
    const std::string outPath = "tool-" + std::to_string(::getpid()) + ".out";
    const std::string errPath = "tool-" + std::to_string(::getpid()) + ".err";
    std::vector<char *> argv;
    // The pointers lead into `arguments`, which outlives the spawn.
    for (const auto &a : arguments)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int started = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return run;
    int status = 0;
    // A signal may interrupt the wait; only other errors give up, with exitCode still -1.
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return run;
    // A killed tool reports as a shell would: signal 9 gives 137.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.output = Slurp(outPath);
    run.errors = Slurp(errPath);
    ::unlink(outPath.c_str());
    ::unlink(errPath.c_str());
    return run;
}

} // namespace download::testing
