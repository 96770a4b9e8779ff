/*
 * Registers a watch on standard input that collects the bytes read and passes on each completed
 * line without its newline. The loop is captured by reference and must outlive the watch.
 */
#include "testing/stdin_lines.h"

#include <memory>
#include <sys/epoll.h>
#include <unistd.h>

namespace test_support {

void HandleStdinLines(platform::EventLoop &loop, std::function<void(const std::string &line)> onLine)
{
    // A test may write several commands at once, or one in pieces.
    auto pending = std::make_shared<std::string>();
    loop.watchFd(STDIN_FILENO, EPOLLIN, [&loop, pending, onLine = std::move(onLine)](std::uint32_t) {
        char buffer[4096];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        // End of input or a read error; an unfinished last line is not delivered.
        if (got <= 0) {
            loop.quit(0);
            return;
        }
        pending->append(buffer, static_cast<std::size_t>(got));
        // With "a\nb\nc" pending, "a" and "b" are delivered and "c" waits for the next read.
        for (std::size_t end; (end = pending->find('\n')) != std::string::npos;) {
            const std::string line = pending->substr(0, end);
            pending->erase(0, end + 1);
            onLine(line);
        }
    });
}

} // namespace test_support
