// A second process for the platform tests. It prints what the test needs to know
// (its target's handle, registered ids, ...) one item a line on stdout.
//
//   platform_ipc_helper peer              answers posted, sent and copy-data messages,
//                                         and sends back while a sender waits
//   platform_ipc_helper hang              owns a target and never reads its messages
//   platform_ipc_helper register N order  registers N names (order: up or down)
//   platform_ipc_helper hold-mutex NAME   locks the named mutex and waits to be killed
//   platform_ipc_helper echo-event A B    waits for event A, then sets event B
//   platform_ipc_helper share NAME TEXT   puts TEXT into new shared memory and waits
//   platform_ipc_helper sleeper           starts a child that waits; prints its pid
//   platform_ipc_helper report FILE ...   writes its argv and its open descriptors to FILE

#include "platform/event_loop.h"
#include "platform/message_target.h"
#include "platform/process_event.h"
#include "platform/process_mutex.h"
#include "platform/shared_memory.h"
#include "platform/messaging.h"
#include "platform/registered_messages.h"

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <vector>
#include <cstring>
#include <numeric>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

void say(const std::string &line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

int runPeer()
{
    EventLoop loop;
    Handle peerHandle = 0;
    CallbackTarget peer("PabxTestPeer", "Test peer", [&](const Message &m) -> LResult {
        switch (m.id) {
        case kMsgUser + 1: // echo the post with the sender's pid as we saw it
            postMessage(static_cast<Handle>(m.wParam), kMsgUser + 2, static_cast<WParam>(m.senderPid), m.lParam + 1);
            return 0;
        case kMsgUser + 3:
            return static_cast<LResult>(m.wParam) * 2 + m.lParam;
        case kMsgUser + 5: { // posts, then sends back while the sender waits for us
            postMessage(static_cast<Handle>(m.wParam), kMsgUser + 2, 0, m.lParam);
            const SendResult back = sendMessage(static_cast<Handle>(m.wParam), kMsgUser + 6, peerHandle, m.lParam);
            return back.delivered() ? back.result + 1 : -1;
        }
        case kMsgCopyData: {
            const int sum = std::accumulate(m.data.begin(), m.data.end(), 0);
            postMessage(static_cast<Handle>(m.wParam), kMsgUser + 4, static_cast<WParam>(m.senderPid), sum);
            return static_cast<LResult>(m.data.size()) * 0x10000 + m.lParam;
        }
        case kMsgClose:
            loop.quit(0);
            return 0;
        }
        return -1;
    });
    peerHandle = peer.handle();
    say(formatHandle(peer.handle()));
    return loop.run();
}

int runHang()
{
    EventLoop loop;
    CallbackTarget hung("PabxTestHung", "", [](const Message &) -> LResult { return 0; });
    say(formatHandle(hung.handle()));
    for (;;)
        ::pause();
}

int runRegister(int count, bool up)
{
    for (int k = 0; k < count; ++k) {
        const int i = up ? k : count - 1 - k;
        const MessageId id = registerMessage("Name " + std::to_string(i));
        say(std::to_string(i) + " " + std::to_string(id));
    }
    say("done");
    return 0;
}

int runHoldMutex(const char *name)
{
    NamedMutex mutex;
    if (!mutex.open(name) || mutex.lock(10000) == LockResult::TimedOut)
        return 1;
    say("locked");
    for (;;)
        ::pause();
}

int runEchoEvent(const char *in, const char *out)
{
    NamedEvent ping, pong;
    if (!ping.open(in) || !pong.open(out))
        return 1;
    say("ready");
    if (!ping.wait(20000))
        return 1;
    pong.set();
    return 0;
}

int runShare(const char *name, const char *text)
{
    SharedMemory area;
    if (!area.open(name, 4096))
        return 1;
    std::strncpy(static_cast<char *>(area.data()), text, 4095);
    say(area.created() ? "created" : "opened");
    for (;;)
        ::pause();
}

int runSleeper()
{
    const pid_t child = ::fork();
    if (child == 0) {
        for (;;)
            ::pause();
    }
    say(std::to_string(child));
    ::waitpid(child, nullptr, 0);
    return 0;
}

int runReport(int argc, char **argv)
{
    std::string text;
    for (int i = 0; i < argc; ++i)
        text += std::string("arg ") + argv[i] + "\n";
    DIR *fds = ::opendir("/proc/self/fd");
    if (!fds)
        return 1;
    const int own = ::dirfd(fds);
    std::vector<int> open;
    while (dirent *e = ::readdir(fds))
        if (e->d_name[0] != '.' && std::atoi(e->d_name) != own)
            open.push_back(std::atoi(e->d_name));
    ::closedir(fds);
    std::sort(open.begin(), open.end());
    for (int fd : open)
        text += "fd " + std::to_string(fd) + "\n";
    FILE *out = std::fopen(argv[2], "w");
    if (!out)
        return 1;
    std::fputs(text.c_str(), out);
    return std::fclose(out) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "report") == 0)
        return runReport(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "peer") == 0)
        return runPeer();
    if (argc >= 2 && std::strcmp(argv[1], "hang") == 0)
        return runHang();
    if (argc >= 4 && std::strcmp(argv[1], "register") == 0)
        return runRegister(std::atoi(argv[2]), std::strcmp(argv[3], "up") == 0);
    if (argc >= 3 && std::strcmp(argv[1], "hold-mutex") == 0)
        return runHoldMutex(argv[2]);
    if (argc >= 4 && std::strcmp(argv[1], "echo-event") == 0)
        return runEchoEvent(argv[2], argv[3]);
    if (argc >= 4 && std::strcmp(argv[1], "share") == 0)
        return runShare(argv[2], argv[3]);
    if (argc >= 2 && std::strcmp(argv[1], "sleeper") == 0)
        return runSleeper();
    std::fprintf(stderr, "usage: platform_ipc_helper peer|hang|register|hold-mutex|echo-event|share|sleeper ...\n");
    return 2;
}
