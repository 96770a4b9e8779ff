// The test client: one client program's side of service sessions with Pabxsvc, on
// the client session library. Commands on standard input, one a line:
//   register <index>                       SVC_REGISTER with its window
//   connect <index> <called> <user> <pw> [<calling>]   an outgoing connection; "connect <result>"
//   accept <user> <pw>                     answers the waiting SVC_CONNECT_IND
//   send <hex>                             "send <result>"
//   burst <n> [<hex>]                      n sends (of <hex>, else of two bytes each); "burst <failures>"
//   disconnect <0|1>                       SVC_DISCONNECT_IND
//   hold-receive                           takes "mxReceive" and keeps it; "holding"
//   stall <ms>                             handles nothing for that long; "stalled"
//   foreign-send <layer window>            SVC_SENDDATA to a layer not its own; "foreign <result>"
// It prints "ready", then the notifications: "connect-ind", "connected <ref>",
// "datasent", "received <hex>", "error <value>", "disconnect <reason>".
// Started by Pabxsvc for a call (argv[0] a kind's section, no commands), it plays a
// client program alone: registers for that kind, accepts the call with the kind's
// "User Name" and "Password", reads two blocks of the PABX's store and ends at the
// disconnect; its lines go to the file PABXSVC_TEST_CLIENT_LOG names.
#include "platform/event_loop.h"
#include "testing/answer_lines.h"
#include "testing/hex_text.h"
#include "testing/stdin_lines.h"
#include "platform/message_target.h"
#include "platform/messaging.h"
#include "platform/registry.h"
#include "platform/secret_store.h"
#include "remote/include/service_kinds.h"
#include "remote/include/service_notification.h"
#include "remote/statview/shared_messages.h"
#include "remote/svcclient/service_session.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace {

using test_support::BytesFromHex;
using test_support::HexText;
using test_support::Say;

// The kind a started client was started for, from its argv[0].
std::optional<std::size_t> StartedKind(const char *argv0)
{
    for (std::size_t i = 0; i < remote::kServiceKinds.size(); ++i)
        if (remote::kServiceKinds[i].section == argv0)
            return i;
    return std::nullopt;
}

constexpr const char *kStoreRead = "1C0003990001";

} // namespace

int main(int, char **argv)
{
    const auto startedKind = StartedKind(argv[0]);
    std::string startedUser, startedPassword;
    if (startedKind) {
        test_support::AnswerIntoLogFrom("PABXSVC_TEST_CLIENT_LOG");
        const std::string key = std::string("Software\\Dravo\\Services Zelko\\") +
                                std::string(remote::kServiceKinds[*startedKind].section);
        startedUser = platform::registry::readString(platform::RegistryRoot::CurrentUser, key, "User Name").value_or("");
        const auto stored = platform::registry::readString(platform::RegistryRoot::CurrentUser, key, "Password");
        startedPassword =
            platform::secrets::unprotect(platform::secrets::Scope::CurrentUser, stored.value_or("")).value;
        Say("started " + std::string(argv[0]));
    }
    platform::EventLoop loop;
    const platform::MessageId message = statview::SharedMessages().zynServiceNotification;
    svcclient::ServiceSession session;
    platform::Handle waitingLayer = 0;
    platform::NamedMutex held;
    int blocksSent = 0;
    int blocksReceived = 0;
    platform::Handle connectionWindow = 0; // the connection target, made after the handler

    const auto onNotification = [&](const platform::Message &m) -> platform::LResult {
        if (m.id != message)
            return 0;
        if (remote::LowWord(m.wParam) == remote::SVC_CONNECT_IND) {
            waitingLayer = static_cast<platform::Handle>(m.lParam);
            Say("connect-ind");
            if (startedKind)
                Say(session.Accept(waitingLayer, connectionWindow, true,
                                   {startedUser, startedPassword, "/usr/bin/testclient"})
                        ? "accepted"
                        : "accept failed");
            return 0;
        }
        const auto n = session.OnNotification(m);
        if (!n)
            return 0;
        switch (n->code) {
        case remote::SVC_CONNECTED:
            Say("connected " + std::to_string(n->lParam));
            if (startedKind)
                Say("send " + std::to_string(session.Send(BytesFromHex(kStoreRead), 1)));
            break;
        case remote::SVC_DATASENT:
            ++blocksSent;
            Say("datasent");
            break;
        case remote::SVC_DATARECEIVED:
            while (auto block = session.TakeReceived()) {
                Say("received " + HexText(block->bytes));
                if (startedKind && ++blocksReceived < 2)
                    Say("send " + std::to_string(session.Send(BytesFromHex(kStoreRead), 2)));
            }
            break;
        case remote::SVC_ERROR: Say("error " + std::to_string(n->lParam)); break;
        case remote::SVC_DISCONNECT:
            Say("disconnect " + std::to_string(n->value));
            if (startedKind)
                loop.quit(0);
            break;
        default: break;
        }
        return 0;
    };
    platform::CallbackTarget registered("TestClient", "Test client", onNotification);
    platform::CallbackTarget connection("TestClientConnection", "", onNotification, registered.handle());
    connectionWindow = connection.handle();
    const auto master = [] { return platform::findTarget(std::nullopt, std::string_view("Master ZYN Zelko")); };

    if (startedKind) {
        platform::sendMessage(master(), message,
                              remote::MakeSvcCommand(remote::SVC_REGISTER, static_cast<std::uint16_t>(*startedKind)),
                              registered.handle());
        Say("registered");
        return loop.run();
    }
    test_support::HandleStdinLines(loop, [&](const std::string &commandLine) {
        std::istringstream line(commandLine);
        std::string command;
        line >> command;
        if (command == "register") {
            int index = 0;
            line >> index;
            platform::sendMessage(master(), message,
                                  remote::MakeSvcCommand(remote::SVC_REGISTER, static_cast<std::uint16_t>(index)),
                                  registered.handle());
            Say("ok");
        } else if (command == "connect") {
            int index = 0;
            std::string called, user, password, calling;
            line >> index >> called >> user >> password >> calling;
            const int result = session.Connect(master(), static_cast<std::uint16_t>(index), connection.handle(),
                                               {calling, called, user, password, "/usr/bin/testclient"});
            Say("connect " + std::to_string(result));
        } else if (command == "accept") {
            std::string user, password;
            line >> user >> password;
            const bool ok = session.Accept(waitingLayer, connection.handle(), true,
                                           {user, password, "/usr/bin/testclient"});
            Say(ok ? "ok" : "accept failed");
        } else if (command == "send") {
            std::string hex;
            line >> hex;
            Say("send " + std::to_string(session.Send(BytesFromHex(hex), 1)));
        } else if (command == "burst") {
            int count = 0, failures = 0;
            std::string hex;
            line >> count >> hex;
            for (int i = 0; i < count; ++i) {
                const std::vector<std::uint8_t> block =
                    hex.empty() ? std::vector<std::uint8_t>{static_cast<std::uint8_t>(i), 0xEE} : BytesFromHex(hex);
                int result = session.Send(block, static_cast<std::uint16_t>(i));
                // Seven blocks in flight: wait for one to go, as a client does.
                for (int tries = 0; result == 36 && tries < 100; ++tries) {
                    const int before = blocksSent;
                    for (int spin = 0; spin < 100 && blocksSent == before; ++spin) {
                        loop.processPending();
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    }
                    result = session.Send(block, static_cast<std::uint16_t>(i));
                }
                if (result != 0)
                    ++failures;
            }
            Say("burst " + std::to_string(failures));
        } else if (command == "disconnect") {
            int immediately = 0;
            line >> immediately;
            session.Disconnect(immediately != 0);
            Say("ok");
        } else if (command == "hold-receive") {
            held.open(remote::SessionObjectName("mxReceive", session.LayerWindow() == waitingLayer
                                                                 ? waitingLayer
                                                                 : connection.handle()));
            held.lock(1000);
            Say("holding");
        } else if (command == "stall") {
            int ms = 0;
            line >> ms;
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            Say("stalled");
        } else if (command == "foreign-send") {
            std::string window;
            line >> window;
            const auto result = platform::sendMessage(static_cast<platform::Handle>(std::stoul(window, nullptr, 16)),
                                                      message, remote::MakeSvcMessage(remote::SVC_SENDDATA),
                                                      remote::MakeSvcDataWord(1, 2));
            Say("foreign " + std::to_string(result.result));
        } else if (command == "layer") {
            char text[16];
            std::snprintf(text, sizeof text, "%08X", session.LayerWindow());
            Say(std::string("layer ") + text);
        }
    });
    Say("ready");
    return loop.run();
}
