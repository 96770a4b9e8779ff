/*
 * Loads the serial library by name, takes its serial object and passes the line's calls on to it.
 * Bind has to come first; until then, and after Release, Setup and Open answer -1, Write and Read
 * answer 0, and Close and ConfigDialog do nothing. m_sio alone tells whether the line is bound.
 */
#include "lcr/link/comline_sio_line.h"

#include "lcr/core/lcr_trace.h"
#include "lcr/serial/comline_interface.h"

#include <cerrno>
#include <cstdio>

namespace lcr {

namespace {
// The serial object's set-up: the default port COM2, no further options, notifications on.
constexpr std::uint32_t kDefaultPort = 2, kNotify = 1;
} // namespace

ComlineSioLine::ComlineSioLine(std::string settingsName, Loader loader)
    : m_settingsName(std::move(settingsName)), m_loader(std::move(loader))
{
    // An empty loader means the real library; a caller's own loader can put another in its place.
    if (!m_loader)
        m_loader = [](platform::Library &library) { return library.load("Comline.dll"); };
}

ComlineSioLine::~ComlineSioLine()
{
    Release();
}

bool ComlineSioLine::Bind()
{
    Trace(1, "CInterfaceV24::V24_OpenDll");
    if (m_sio)
        return true;
    if (!m_loader(m_library)) {
        char text[64];
        // The code is padded to eight hex digits, so errno 2 reads 0x00000002.
        std::snprintf(text, sizeof text, "error loading Comline.dll: 0x%8.8X", unsigned(errno));
        Trace(2, text);
        Trace(2, m_library.lastError());
        return false;
    }
    const auto query = m_library.function<comline::QueryInterfaceFunction>(comline::kQueryInterfaceExport);
    if (!query) {
        Trace(2, "error retreiving V24 queryinterface funtion pointer");
        m_library.unload();
        return false;
    }
    m_sio = query(comline::kSerialService);
    // Each failure after the load unloads the library again, so a later Bind starts afresh.
    if (!m_sio) {
        Trace(2, "error: no Sio interface");
        m_library.unload();
        return false;
    }
    // The library brings its settings dialog's toolkit along, whose statics outlive an unload.
    m_library.pin();
    return true;
}

void ComlineSioLine::Release()
{
    if (!m_sio)
        return;
    Trace(1, "CInterface24::V24_CloseDll");
    // The object's code lives in the library, so it is released before the unload.
    m_sio->Release();
    m_sio = nullptr;
    m_library.unload();
}

int ComlineSioLine::Setup(platform::Handle window)
{
    return m_sio ? m_sio->Setup(window, kDefaultPort, 0, 0, kNotify, m_settingsName.c_str()) : -1;
}

int ComlineSioLine::Open()
{
    return m_sio ? m_sio->Open() : -1;
}

void ComlineSioLine::Close()
{
    if (m_sio)
        m_sio->Close();
}

int ComlineSioLine::Write(std::span<const std::uint8_t> bytes)
{
    return m_sio ? m_sio->Write(bytes.data(), std::uint32_t(bytes.size())) : 0;
}

int ComlineSioLine::Read(std::span<std::uint8_t> buffer)
{
    return m_sio ? m_sio->Read(buffer.data(), std::uint32_t(buffer.size())) : 0;
}

void ComlineSioLine::ConfigDialog(platform::Handle window, int standalone)
{
    if (m_sio)
        m_sio->ConfigDialog(window, std::uint32_t(standalone));
}

} // namespace lcr
