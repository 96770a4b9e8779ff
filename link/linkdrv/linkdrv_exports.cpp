// The exports of liblinkdrv.so. Each process has one LinkDriver over the mapped
// section; no exception leaves an export, and without a section every export fails.

#include "link/linkdrv/linkdrv.h"

#include "link/core/link_trace.h"
#include "link/linkdrv/link_driver.h"
#include "link/linkdrv/platform_link_host.h"
#include "link/linkdrv/section_mapping.h"

#include <mutex>

namespace linkdrv {
namespace {

struct ProcessLink {
    SectionMapping mapping;
    std::unique_ptr<PlatformLinkHost> host;
    std::unique_ptr<LinkDriver> driver;
};

// Made once and never destroyed: the control program may call in from its receive
// thread while the process ends.
LinkDriver *processDriver()
{
    static LinkDriver *driver = [] () -> LinkDriver * {
        try {
            auto *link = new ProcessLink;
            if (!link->mapping.open())
                return nullptr;
            // The first process to load the library while the trace file exists
            // switches tracing on for all.
            if (pabxlink::ProcessLinkTrace().init() != 0) {
                link->mapping.lock();
                link->mapping.section().traceMask = pabxlink::kLinkTraceMaskOn;
                link->mapping.unlock();
            }
            link->host = std::make_unique<PlatformLinkHost>(link->mapping);
            link->driver = std::make_unique<LinkDriver>(link->mapping.section(), *link->host);
            return link->driver.get();
        } catch (...) {
            return nullptr;
        }
    }();
    return driver;
}

template <typename Result, typename Call>
Result guarded(Result failure, Call call)
{
    try {
        LinkDriver *driver = processDriver();
        return driver ? call(*driver) : failure;
    } catch (...) {
        return failure;
    }
}

__attribute__((constructor)) void processAttach()
{
    guarded(0, [](LinkDriver &d) {
        d.traceLine(4, " - Process_Attach");
        return 0;
    });
}

__attribute__((destructor)) void processDetach()
{
    guarded(0, [](LinkDriver &d) {
        d.traceLine(4, " - Process_Detach");
        return 0;
    });
}

} // namespace
} // namespace linkdrv

using linkdrv::LinkDriver;
using linkdrv::guarded;

extern "C" {

int32_t VEMU2_OpenConnection(uint32_t service)
{
    return guarded<int32_t>(0, [&](LinkDriver &d) { return d.openConnection(service); });
}

int32_t VEMU2_CloseConnection(uint32_t service)
{
    return guarded<int32_t>(0, [&](LinkDriver &d) { return d.closeConnection(service); });
}

uint32_t VEMU2_EnableNotification(uint32_t service, uint32_t window)
{
    return guarded<uint32_t>(0, [&](LinkDriver &d) { return d.enableNotification(service, window); });
}

int32_t VEMU2_SendData(uint32_t service, const void *bytes, int32_t length)
{
    return guarded<int32_t>(VEMU2_ERR_SEND, [&](LinkDriver &d) { return d.sendData(service, bytes, length); });
}

int32_t VEMU2_ReceiveData(uint32_t service, void *buffer, int32_t size)
{
    return guarded<int32_t>(0, [&](LinkDriver &d) { return d.receiveData(service, buffer, size); });
}

void VEMU2_GetState(uint32_t service, uint16_t *words)
{
    const bool done = guarded(false, [&](LinkDriver &d) {
        d.getState(service, words);
        return true;
    });
    if (!done && words)
        words[0] = words[1] = words[2] = words[3] = 0;
}

int32_t VEMU2_CopyRecData(uint32_t service, const void *bytes, int32_t length)
{
    return guarded<int32_t>(-1, [&](LinkDriver &d) { return d.copyRecData(service, bytes, length); });
}

int32_t VEMU2_LinkInfo(uint32_t kind)
{
    return guarded<int32_t>(0, [&](LinkDriver &d) { return d.linkInfo(kind); });
}

} // extern "C"
