/*
 * Loads the interface library and forwards the link core's two calls through function pointers,
 * which load must bind first.
 */
#include "link/linkctl/driver_library.h"

#include <dlfcn.h>

#include "platform/folders.h"

namespace linkctl {

DriverLibrary::~DriverLibrary()
{
    if (m_handle)
        ::dlclose(m_handle);
}

std::string DriverLibrary::defaultPath()
{
    return (platform::programFolder() / "liblinkdrv.so").string();
}

bool DriverLibrary::load(const std::string &path)
{
    // RTLD_NOW resolves the library's undefined functions here, so such a failure shows at load
    // and not at a later call.
    m_handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char *why = ::dlerror();
        m_error = why ? why : path;
        return false;
    }
    m_copyRecData = reinterpret_cast<CopyRecDataFn>(::dlsym(m_handle, "VEMU2_CopyRecData"));
    m_linkInfo = reinterpret_cast<LinkInfoFn>(::dlsym(m_handle, "VEMU2_LinkInfo"));
    // The handle stays set on this failure; the destructor closes it.
    if (!m_copyRecData || !m_linkInfo) {
        m_error = path + ": VEMU2_CopyRecData or VEMU2_LinkInfo missing";
        return false;
    }
    return true;
}

int DriverLibrary::CopyRecData(std::uint32_t service, const std::uint8_t *bytes, std::uint32_t length)
{
    // Without a bound function the result is -1, whereas LinkInfo gives 0.
    return m_copyRecData ? m_copyRecData(service, bytes, static_cast<std::int32_t>(length)) : -1;
}

int DriverLibrary::LinkInfo(std::uint32_t kind)
{
    return m_linkInfo ? m_linkInfo(kind) : 0;
}

} // namespace linkctl
