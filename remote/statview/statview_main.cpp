// statview: a State Viewer without a window. It makes the area "mhMapFile", then
// its target "State Viewer"; on each "StateViewer notification" it takes the text
// out of the area, empties it and appends the text to the file named on its
// command line. It prints "ready" once tracing processes can find it and ends on
// a close message, SIGTERM or SIGINT.
//
//   statview /tmp/lines.txt

#include "platform/event_loop.h"
#include "platform/message_target.h"
#include "platform/process_mutex.h"
#include "remote/statview/shared_mem.h"
#include "remote/statview/shared_messages.h"
#include "remote/statview/viewer_area.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/epoll.h>
#include <sys/signalfd.h>
#include <unistd.h>

using namespace statview;

namespace {

bool appendToFile(int fd, const std::string &text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: statview <file the lines are appended to>\n");
        return 2;
    }
    const int out = ::open(argv[1], O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) {
        std::fprintf(stderr, "statview: cannot open %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }

    platform::SharedMemory area;
    platform::NamedMutex mutex;
    if (!area.open(kDefaultAreaName, kViewerAreaSize, platform::SharedMemory::Mode::OpenOrCreate,
                   [](void *memory, std::size_t) { static_cast<char *>(memory)[0] = 0; }) ||
        !mutex.open(kViewerMutexName)) {
        std::fprintf(stderr, "statview: %s\n", area.isOpen() ? mutex.lastError().c_str() : area.lastError().c_str());
        return 1;
    }
    char *text = static_cast<char *>(area.data());
    // A viewer before us may have left lines behind; they were never ours to show.
    if (mutex.lock(1000) != platform::LockResult::TimedOut) {
        TakeFromArea(text, kViewerAreaSize);
        mutex.unlock();
    }

    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    sigprocmask(SIG_BLOCK, &stopSignals, nullptr);
    const int signals = ::signalfd(-1, &stopSignals, SFD_CLOEXEC | SFD_NONBLOCK);

    platform::EventLoop loop;
    bool writeFailed = false;
    const platform::MessageId notification = SharedMessages().stateViewerNotification;
    platform::CallbackTarget viewer("StateViewer", kViewerTitle, [&](const platform::Message &m) -> platform::LResult {
        if (m.id == notification) {
            // The tracing process holds the mutex until we answer.
            if (!appendToFile(out, TakeFromArea(text, kViewerAreaSize)))
                writeFailed = true;
        } else if (m.id == platform::kMsgClose) {
            loop.quit(0);
        }
        return 0;
    });
    if (viewer.handle() == 0 || notification == 0) {
        std::fprintf(stderr, "statview: cannot make the target \"%s\"\n", kViewerTitle);
        return 1;
    }
    if (signals >= 0)
        loop.watchFd(signals, EPOLLIN, [&](std::uint32_t) { loop.quit(0); });

    std::printf("ready\n");
    std::fflush(stdout);
    loop.run();
    ::close(out);
    if (writeFailed) {
        std::fprintf(stderr, "statview: could not write every line to %s\n", argv[1]);
        return 1;
    }
    return 0;
}
