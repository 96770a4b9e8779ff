// The test host: the layers of one Pabxsvc in a process of their own, on the master
// stand-in, with the charge kind (index 0, code 0x85, user id 7) and the
// configuration kind (index 1, code 0x83, user id 3), over the scripted PABX.
// With --capi it runs on the real Isdnport and libcapi20 instead (libcapi20's rc
// file in $HOME names the exchange), with the configuration kind (index 0, user
// id 1, calling subaddress KF) only.
// Commands on standard input, one a line:
//   call <code>              a call from the PABX for the service with this code
//   pabx-send <ref> <hex>    a block from the PABX to the service with this reference
//   pabx-connect <code>      the PABX names a further service on the running line
//   connections              prints "connections <n>"
// It prints "ready <master window>" first, then "registered <index>", "pabx data
// <ref> <hex>", "pabx login", "pabx logout", "pabx disconnect", "kind disconnect".
#include "platform/event_loop.h"
#include "testing/answer_lines.h"
#include "testing/hex_text.h"
#include "testing/stdin_lines.h"
#include "remote/isdnport/isdnport_wnd.h"
#include "remote/pabxsvc/tests/scripted_pabx_port.h"
#include "remote/pabxsvc/tests/test_doubles.h"
#include "remote/pabxsvc/tests/test_master.h"
#include "remote/resources/resource_library.h"
#include "remote/statview/shared_messages.h"
#include "remote/statview/state_trace.h"
#include "ui/prompter.h"

#include <cstdio>
#include <sstream>
#include <string>

using namespace pabxsvc;
using namespace pabxsvc::testing;

using test_support::BytesFromHex;
using test_support::HexText;
using test_support::Say;

int main(int argc, char **argv)
{
    const bool overCapi = argc > 1 && std::string(argv[1]) == "--capi";
    platform::EventLoop loop;
    statview::StateTracer trace(statview::PabxsvcTraits());
    platform::StringTable texts(remote::PSresGerTexts());
    LayerContext context(trace, texts);
    TableStateList states;
    ScriptedPabxPort pabx(statview::SharedMessages().capiNotification, 0x85);
    ui::ScriptedPrompter prompter;
    platform::CallbackTarget listener("Listener", "", [](const platform::Message &) { return platform::LResult{1}; });
    struct PortDeleter {
        void operator()(remote::CIsdnportWnd *port) const { port->Release(); }
    };
    std::unique_ptr<remote::CIsdnportWnd, PortDeleter> capiPort;
    if (overCapi) {
        capiPort.reset(new remote::isdnport::CIsdnportWnd(
            remote::isdnport::PortEnvironment{{}, &prompter, nullptr, "Services test host"}));
        if (capiPort->Construct(listener.handle(), 0, 1) != 1) {
            Say("no port");
            return 1;
        }
        context.port = capiPort.get();
    } else {
        context.port = &pabx.Port();
    }
    TestMaster master(context, states);
    StubKind charge(trace, "Gebühren", 7, 0x85);
    StubKind configuration(trace, "Konfiguration", overCapi ? 1 : 3, overCapi ? 0x81 : 0x83);
    configuration.subaddress = {4, 0xA0, 0xD0, 'K', 'F'};
    for (StubKind *kind : {&charge, &configuration}) {
        kind->window = master.Window();
        kind->serviceMessage = context.serviceMessage;
        if (!overCapi || kind == &configuration)
            context.kinds.push_back(kind);
    }
    // The route dialog answers at once with the call's code, as it does when one
    // kind takes the call.
    struct AtOnce final : RouteDialogs {
        platform::MessageId message = 0;
        void Open(platform::Handle window, const std::string &, const std::string &, std::uint32_t code) override
        {
            platform::postMessage(window, message, remote::MakeSvcMessage(remote::SVC_ROUTEDLG, remote::kRouteDialogOk),
                                  code & 0xFF);
        }
        void Close(platform::Handle) override {}
    } dialogs;
    dialogs.message = context.serviceMessage;
    context.routeDialogs = &dialogs;

    master.onRegister = [&](std::uint16_t index, platform::Handle window) {
        if (index < 2) {
            (index == 0 ? charge : configuration).clientWindow = window;
            Say("registered " + std::to_string(index));
        }
    };
    pabx.onData = [](std::uint8_t ref, const std::vector<std::uint8_t> &data) {
        Say("pabx data " + std::to_string(ref) + " " + HexText(data));
    };
    pabx.onEvent = [](const std::string &what) { Say("pabx " + what); };

    test_support::HandleStdinLines(loop, [&](const std::string &commandLine) {
        std::istringstream line(commandLine);
        std::string command;
        line >> command;
        if (command == "call") {
            std::string code;
            line >> code;
            master.AcceptCall(pabx.IncomingCall(), pabx.IncomingPipe(),
                              0x00800000u | static_cast<std::uint32_t>(std::stoul(code, nullptr, 16)));
            Say("ok");
        } else if (command == "pabx-send") {
            int ref = 0;
            std::string hex;
            line >> ref >> hex;
            pabx.SendToService(static_cast<std::uint8_t>(ref), BytesFromHex(hex));
            Say("ok");
        } else if (command == "pabx-connect") {
            std::string code;
            line >> code;
            pabx.NameService(static_cast<std::uint8_t>(std::stoul(code, nullptr, 16)));
            Say("ok");
        } else if (command == "connections") {
            Say("connections " + std::to_string(master.ConnectionCount()));
        } else if (command == "kind-disconnects") {
            Say("kind-disconnects " + std::to_string(master.KindDisconnects()));
        }
    });
    char ready[32];
    std::snprintf(ready, sizeof ready, "ready %08X", master.Window());
    Say(ready);
    const int result = loop.run();
    context.layers.FreeAll();
    return result;
}
