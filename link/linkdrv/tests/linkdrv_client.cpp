// A client program of the link for the multi-process tests: it loads the interface
// library by name as the suite's programs do, reads one command a line on stdin, calls
// the library and prints what came back, and prints every link notification as it
// arrives on its loop. Started with a library path, it binds the library from there.
//
//   open 40 | enable 40 | send 40 0301 | recv 40 | state 40 | close 40 | quit
//
// prints "open 1", "enable ok", "send 1", "recv 0301", "state 1 0 0 0", "close 1",
// and "event 40 e00" / "event 40 100" / "event 40 f00" for notifications.

#include "link/linkdrv/linkdrv.h"
#include "platform/event_loop.h"
#include "platform/library.h"
#include "platform/message_target.h"
#include "testing/stdin_lines.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void say(const std::string &line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::string hex(const std::uint8_t *bytes, std::size_t n)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

std::vector<std::uint8_t> unhex(const std::string &text)
{
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
    return out;
}

std::string toHex(std::uint32_t v)
{
    char b[16];
    std::snprintf(b, sizeof b, "%x", v);
    return b;
}

// The exports, bound by name.
struct Linkdrv {
    decltype(&VEMU2_OpenConnection) open = nullptr;
    decltype(&VEMU2_CloseConnection) close = nullptr;
    decltype(&VEMU2_EnableNotification) enable = nullptr;
    decltype(&VEMU2_SendData) send = nullptr;
    decltype(&VEMU2_ReceiveData) receive = nullptr;
    decltype(&VEMU2_GetState) state = nullptr;

    bool bind(const platform::Library &library)
    {
        open = library.function<decltype(open)>("VEMU2_OpenConnection");
        close = library.function<decltype(close)>("VEMU2_CloseConnection");
        enable = library.function<decltype(enable)>("VEMU2_EnableNotification");
        send = library.function<decltype(send)>("VEMU2_SendData");
        receive = library.function<decltype(receive)>("VEMU2_ReceiveData");
        state = library.function<decltype(state)>("VEMU2_GetState");
        return open && close && enable && send && receive && state;
    }
};

} // namespace

int main(int argc, char **argv)
{
    platform::Library library;
    Linkdrv link;
    // A path argument binds the library from there, as a program outside the suite would.
    const bool loaded = argc > 1 ? library.loadPath(argv[1]) : library.load("LINKDRV.DLL");
    if (!loaded || !link.bind(library)) {
        say("load failed " + library.lastError());
        return 1;
    }
    platform::EventLoop loop;
    std::uint32_t eventId = 0;
    platform::CallbackTarget window("LinkdrvTestClient", "", [&](const platform::Message &m) -> platform::LResult {
        if (eventId != 0 && m.id == eventId)
            say("event " + toHex(static_cast<std::uint32_t>(m.wParam)) + " " +
                toHex(static_cast<std::uint32_t>(m.lParam)));
        return 0;
    });

    auto handle = [&](const std::string &line) {
        std::istringstream in(line);
        std::string command, serviceText, data;
        in >> command >> serviceText >> data;
        const std::uint32_t service = serviceText.empty() ? 0 : std::stoul(serviceText, nullptr, 16);
        if (command == "open") {
            say("open " + std::to_string(link.open(service)));
        } else if (command == "enable") {
            eventId = link.enable(service, window.handle());
            say(eventId ? "enable ok" : "enable 0");
        } else if (command == "send") {
            const auto bytes = unhex(data);
            say("send " + std::to_string(link.send(service, bytes.data(), static_cast<std::int32_t>(bytes.size()))));
        } else if (command == "recv") {
            std::uint8_t buffer[4096];
            const std::int32_t n = link.receive(service, buffer, sizeof buffer);
            say("recv " + hex(buffer, n > 0 ? static_cast<std::size_t>(n) : 0));
        } else if (command == "state") {
            std::uint16_t w[4] = {};
            link.state(service, w);
            say("state " + std::to_string(w[0]) + " " + std::to_string(w[1]) + " " + std::to_string(w[2]) + " " +
                std::to_string(w[3]));
        } else if (command == "close") {
            say("close " + std::to_string(link.close(service)));
        } else if (command == "quit") {
            loop.quit(0);
        } else {
            say("unknown " + command);
        }
    };

    test_support::HandleStdinLines(loop, handle);
    say("ready " + std::to_string(::getpid()));
    return loop.run();
}
