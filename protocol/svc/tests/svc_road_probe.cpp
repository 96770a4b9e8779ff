// Binds the client service library by its role name from this program's own folder, as the
// suite's programs do, and prints what came of it: "bound" or "not bound". Given a service index,
// it binds that service and opens a connection of it, and prints the first notification:
// "connected" or "disconnected".
#include "protocol/svc/svc_library.h"

#include "platform/event_loop.h"
#include "platform/message_target.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    svc::SvcLibrary library;
    const std::uint32_t index = argc > 1 ? std::uint32_t(std::strtoul(argv[1], nullptr, 10)) : svc::kServiceCharges;
    const bool bound = library.Bind("SVCZELKO.DLL", index) == svc::BindResult::Bound;
    std::printf("%s\n", bound ? "bound" : "not bound");
    if (!bound || argc < 2)
        return bound ? 0 : 1;

    platform::EventLoop loop;
    std::uint32_t message = 0, connection = 0;
    int code = 0;
    platform::CallbackTarget window(loop, "Probe", "", [&](const platform::Message &m) -> platform::LResult {
        if (m.id == message && message != 0 && code == 0)
            code = static_cast<int>(m.wParam & 0xFFFF);
        return 0;
    });
    svc::CSvcInterface *service = library.Interface();
    if (service->Open(window.handle(), &message, 0) != 0 ||
        service->Connect(&connection, 0, nullptr, nullptr, 0, 0, window.handle(), 1) != 0)
        return 1;
    loop.pump();
    std::printf("%s\n", code == svc::SVC_CONNECTED ? "connected" : "disconnected");
    service->Disconnect(connection, 0);
    service->Close();
    return code == svc::SVC_CONNECTED ? 0 : 1;
}
