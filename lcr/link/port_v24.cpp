/*
 * Drives one serial port through functions looked up in a library that Open loads on demand and
 * Close frees again. m_open decides whether reads, writes and the closing call reach the library,
 * and m_port has a meaning only while it is set.
 */
#include "lcr/link/port_v24.h"

#include "lcr/core/lcr_trace.h"

namespace lcr {

CPortV24::CPortV24(Loader loader) : m_loader(std::move(loader))
{
    if (!m_loader)
        m_loader = [](platform::Library &library) { return library.load("PortV24.Dll"); };
}

CPortV24::~CPortV24()
{
    Close();
}

bool CPortV24::Bind()
{
    // A library lacking a function is unloaded below, so one that is still loaded already has its
    // pointers.
    if (m_library.isLoaded())
        return true;
    if (!m_loader(m_library)) {
        Trace(2, "CPortV24::Bind error loading PortV24.Dll");
        return false;
    }
    m_openFn = m_library.function<portv24::OpenFunction>("PortV24_Open");
    m_openExFn = m_library.function<portv24::OpenExFunction>("PortV24_OpenEx");
    m_closeFn = m_library.function<portv24::CloseFunction>("PortV24_Close");
    m_readFn = m_library.function<portv24::ReadFunction>("PortV24_Read");
    m_writeFn = m_library.function<portv24::WriteFunction>("PortV24_Write");
    if (!m_openFn || !m_openExFn || !m_closeFn || !m_readFn || !m_writeFn) {
        Trace(2, "CPortV24::Bind error retreiving PortV24 function pointer");
        Unbind();
        return false;
    }
    return true;
}

void CPortV24::Unbind()
{
    m_openFn = nullptr;
    m_openExFn = nullptr;
    m_closeFn = nullptr;
    m_readFn = nullptr;
    m_writeFn = nullptr;
    m_library.unload();
}

int CPortV24::Open(std::uint32_t *messageId, std::uint32_t portNumber, std::uint32_t rateCode,
                   platform::Handle window, std::uint32_t flags)
{
    // Testing m_open first lets a second Open fail without disturbing the port in use.
    if (m_open || !Bind())
        return 0;
    if (m_openFn(&m_port, messageId, portNumber, rateCode, window, flags) != 0) {
        // m_open is still false, so this skips the library's close function and only resets m_port
        // and frees the library.
        Close();
        return 0;
    }
    m_open = true;
    return 1;
}

int CPortV24::Close()
{
    // The port must be closed before Unbind clears the pointer and unloads the code behind it.
    // With no port open the result is still 1, so the destructor can call this again.
    if (m_open)
        m_closeFn(m_port);
    m_open = false;
    m_port = 0;
    Unbind();
    return 1;
}

int CPortV24::Read(std::span<std::uint8_t> buffer)
{
    return m_open ? m_readFn(m_port, buffer.data(), std::uint32_t(buffer.size())) : 0;
}

int CPortV24::Write(std::span<const std::uint8_t> bytes)
{
    return m_open ? m_writeFn(m_port, bytes.data(), std::uint32_t(bytes.size())) : 0;
}

} // namespace lcr
