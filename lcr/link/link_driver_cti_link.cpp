/*
 * Forwards link calls to functions looked up by name at run time, using the single service
 * kLcrLinkService. Bind has to succeed first; before that, and again after Release, the calls do
 * not reach the library and return fixed values.
 */
#include "lcr/link/link_driver_cti_link.h"

#include "lcr/core/lcr_trace.h"

namespace lcr {

LinkDriverCtiLink::LinkDriverCtiLink(platform::Handle window, Loader loader)
    : m_window(window), m_loader(std::move(loader))
{
    // Bind calls the loader without testing it, and calling an empty std::function would throw.
    if (!m_loader)
        m_loader = [](platform::Library &library) { return library.load("LINKDRV.DLL"); };
}

LinkDriverCtiLink::~LinkDriverCtiLink()
{
    Release();
}

bool LinkDriverCtiLink::Bind()
{
    Trace(1, "CInterfaceCti::VEMU2_OpenDll");
    if (m_bound)
        return true;
    if (!m_loader(m_library)) {
        Trace(2, "error loading LINKDRV.DLL");
        return false;
    }
    m_open = m_library.function<OpenConnectionFn>("VEMU2_OpenConnection");
    m_close = m_library.function<CloseConnectionFn>("VEMU2_CloseConnection");
    m_enable = m_library.function<EnableNotificationFn>("VEMU2_EnableNotification");
    m_send = m_library.function<SendDataFn>("VEMU2_SendData");
    m_receive = m_library.function<ReceiveDataFn>("VEMU2_ReceiveData");
    // Only the presence of this function is required; no pointer to it is kept.
    const bool hasState = m_library.symbol("VEMU2_GetState") != nullptr;
    if (!m_open || !m_close || !m_enable || !m_send || !m_receive || !hasState) {
        Trace(2, "error retreiving cti funtion pointer");
        // m_bound is still false, so pointers already found are not called, and a later Bind looks
        // them up again.
        m_library.unload();
        return false;
    }
    // The library leaves a watch on the caller's loop behind: its code stays mapped.
    m_library.pin();
    m_bound = true;
    return true;
}

void LinkDriverCtiLink::Release()
{
    // Makes a repeated call harmless, such as the destructor's after an explicit Release.
    // CloseConnection has to come before Release, since afterwards it does nothing.
    if (!m_bound)
        return;
    Trace(1, "CInterfaceCti::VEMU2_CloseDll");
    m_bound = false;
    m_open = nullptr;
    m_close = nullptr;
    m_enable = nullptr;
    m_send = nullptr;
    m_receive = nullptr;
    m_library.unload();
}

std::int32_t LinkDriverCtiLink::OpenConnection()
{
    return m_bound ? m_open(kLcrLinkService) : 0;
}

void LinkDriverCtiLink::CloseConnection()
{
    if (m_bound)
        m_close(kLcrLinkService);
}

std::uint32_t LinkDriverCtiLink::EnableNotification()
{
    // The window is read at this moment; a later SetWindow takes effect with the next call.
    return m_bound ? m_enable(kLcrLinkService, m_window) : 0;
}

std::int32_t LinkDriverCtiLink::SendData(std::span<const std::uint8_t> frame)
{
    return m_bound ? m_send(kLcrLinkService, frame.data(), std::int32_t(frame.size())) : -1;
}

std::int32_t LinkDriverCtiLink::ReceiveData(std::span<std::uint8_t> buffer)
{
    return m_bound ? m_receive(kLcrLinkService, buffer.data(), std::int32_t(buffer.size())) : 0;
}

} // namespace lcr
