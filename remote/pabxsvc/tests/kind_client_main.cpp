// A client program as the service master starts it: argv is {section} alone, so
// the section is argv[0]. It writes what it sees to the file $PABXSVC_CLIENT_LOG, one a line:
// "argv <arguments...>", "registered <index>", "connect-ind <layer window>".
// It finds the master by its title and registers for the kind of its section.
// With $PABXSVC_CLIENT_FOREIGN (another client's window, in hexadecimal) it instead
// sends the commands that a process may only send for its own registrations and
// windows, naming that window, and writes "result <command> <result>" for each.
#include "platform/event_loop.h"
#include "platform/message_target.h"
#include "platform/messaging.h"
#include "remote/include/service_kinds.h"
#include "remote/include/service_notification.h"
#include "remote/statview/shared_messages.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

int main(int argc, char **argv)
{
    const char *logPath = std::getenv("PABXSVC_CLIENT_LOG");
    if (!logPath)
        return 2;
    std::ofstream log(logPath, std::ios::app);
    const auto say = [&](const std::string &line) { log << line << std::endl; };
    std::string arguments;
    for (int i = 0; i < argc; ++i)
        arguments += std::string(i > 0 ? " " : "") + argv[i];
    say("argv " + arguments);

    // A test that fails half-way leaves no client behind.
    ::alarm(30);
    platform::EventLoop loop;
    const auto message = statview::SharedMessages().zynServiceNotification;
    const platform::Handle master = platform::findTarget(std::nullopt, "Master ZYN Zelko");
    if (!master) {
        say("no master");
        return 1;
    }
    if (const char *foreign = std::getenv("PABXSVC_CLIENT_FOREIGN")) {
        const auto other = static_cast<platform::Handle>(std::stoul(foreign, nullptr, 16));
        for (remote::SvcCode command : {remote::SVC_REGISTER, remote::SVC_UNREGISTER, remote::SVC_CONNECT,
                                        remote::SVC_LISTCONNECTIONS, remote::SVC_LINKUPLAYER3,
                                        remote::SVC_LOCKREMOTESVC}) {
            const auto sent = platform::sendMessage(master, message, remote::MakeSvcCommand(command, 2), other, 2000);
            say("result " + std::to_string(command) + " " + std::to_string(sent.result));
        }
        return 0;
    }
    int index = -1;
    for (std::size_t i = 0; i < remote::kServiceKinds.size(); ++i)
        if (remote::kServiceKinds[i].section == argv[0])
            index = static_cast<int>(i);
    if (index < 0) {
        say("no kind");
        return 1;
    }
    platform::CallbackTarget window("KindClient", "", [&](const platform::Message &m) -> platform::LResult {
        if (m.id == message && remote::LowWord(m.wParam) == remote::SVC_CONNECT_IND) {
            char line[64];
            std::snprintf(line, sizeof line, "connect-ind %08X", static_cast<unsigned>(m.lParam));
            say(line);
        }
        if (m.id == message && remote::LowWord(m.wParam) == remote::SVC_UNREGISTER)
            loop.quit(0);
        return 0;
    });
    platform::sendMessage(master, message,
                          remote::MakeSvcCommand(remote::SVC_REGISTER, static_cast<std::uint16_t>(index)),
                          window.handle(), 2000);
    say("registered " + std::to_string(index));
    return loop.run();
}
