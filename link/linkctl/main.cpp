// linkctl: the control program of the computer-telephony link. Started by the
// interface library when the first client opens a link service; owns the serial
// port, runs the service request and layer 2, and ends when the link is released.
// The command line (" -bgnd") is not read.

#include <cstdio>

#include "link/core/link_control.h"
#include "link/core/link_trace.h"
#include "link/core/registry_link_settings.h"
#include "link/linkctl/control_window.h"
#include "link/linkctl/driver_library.h"
#include "link/linkctl/linkctl_host.h"
#include "link/linkctl/receive_thread.h"
#include "link/linkctl/v24_port.h"
#include "platform/event_loop.h"

using namespace pabxlink;

int main()
{
    InitLinkTrace();

    linkctl::DriverLibrary driver;
    if (!driver.load(linkctl::DriverLibrary::defaultPath())) {
        LinkTrace(kTraceError, "%s", driver.error().c_str());
        std::fprintf(stderr, "linkctl: %s\n", driver.error().c_str());
        return -1;
    }

    platform::EventLoop loop;
    linkctl::V24Port port;
    linkctl::LinkctlHost host(port, loop.clock());
    LinkControl control(host, driver);
    linkctl::ControlWindow window(control, [&] { loop.quit(host.exitCode()); });
    if (window.handle() == 0)
        return 0;
    host.attachWindow(window);

    LinkConfig config;
    RegistryLinkSettings settings;
    ReadLinkConfig(settings, config);
    if (!control.StartLink(config)) {
        port.finalClose();
        return -1;
    }

    linkctl::ReceiveThread receiver(port, control);
    if (!receiver.start()) {
        LinkTrace(kTraceError, "Vemu2Wnd: CreateThread failed, err=%ld", 0L);
        port.finalClose();
        return -1;
    }

    // A start that ended at once (no DSR) has already posted the end.
    const int code = loop.run();
    LinkTrace(kTraceDetail, "WM_DESTROY");
    receiver.stop();
    port.CloseV24();
    port.finalClose();
    return code;
}
