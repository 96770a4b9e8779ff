/*
 * Starts a program with pipes on its input and output, talks to it line by line and collects its
 * exit status. The constructor keeps the parent's pipe ends, readLine buffers what arrives between
 * calls, and the destructor kills and reaps a child that was not waited for.
 */
#include "remote/statview/tests/child_process.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace statview::testing {

ChildProcess::ChildProcess(const std::vector<std::string> &argv, const std::string &stderrFile)
{
    int in[2], out[2];
    // Close-on-exec keeps the original pipe ends out of the child; the copies made by dup2 lose
    // the flag and survive. A stray write end in the child would keep it from seeing the end of
    // its input.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, stderrFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    std::vector<char *> args;
    for (const auto &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    // args[0] is used as a path, without a search in PATH, so argv must not be empty. The pointers
    // borrow from argv, which outlives the call.
    if (::posix_spawn(&m_pid, args[0], &actions, nullptr, args.data(), environ) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    m_in = in[1];
    m_out = out[0];
}

ChildProcess::~ChildProcess()
{
    // Once reaped, the pid may belong to another process, so no signal is sent then.
    if (m_pid > 0 && !m_reaped) {
        ::kill(m_pid, SIGKILL);
        ::kill(m_pid, SIGCONT);
        wait();
    }
    if (m_in >= 0)
        ::close(m_in);
    if (m_out >= 0)
        ::close(m_out);
}

void ChildProcess::writeLine(const std::string &line)
{
    const std::string text = line + "\n";
    if (m_in >= 0)
        (void)!::write(m_in, text.data(), text.size());
}

std::string ChildProcess::readLine()
{
    for (;;) {
        const auto end = m_buffer.find('\n');
        if (end != std::string::npos) {
            // Text after the newline waits for the next call: "a\nb" gives "a" and keeps "b".
            std::string line = m_buffer.substr(0, end);
            m_buffer.erase(0, end + 1);
            return line;
        }
        pollfd pfd{m_out, POLLIN, 0};
        // The 20 s start again with each chunk, so a line arriving in pieces can take longer in
        // total.
        if (::poll(&pfd, 1, 20000) <= 0)
            return {};
        char chunk[512];
        const ssize_t n = ::read(m_out, chunk, sizeof chunk);
        if (n <= 0)
            return {};
        m_buffer.append(chunk, static_cast<std::size_t>(n));
    }
}

void ChildProcess::closeInput()
{
    if (m_in >= 0)
        ::close(m_in);
    // Makes writeLine do nothing from now on and keeps the destructor from closing the descriptor
    // twice.
    m_in = -1;
}

void ChildProcess::signal(int number)
{
    if (m_pid > 0)
        ::kill(m_pid, number);
}

int ChildProcess::wait()
{
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_reaped = true;
    // An exit with 3 gives 3; a death by SIGKILL (9) gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace statview::testing
