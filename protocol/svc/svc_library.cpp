/*
 * Ties together two lifetimes that must end in order, the interface object and the library whose
 * code it runs. Bind loads, looks up the export and queries it, and its result names the step that
 * failed.
 */
#include "protocol/svc/svc_library.h"

#include <utility>

namespace svc {

SvcLibrary::Loader SvcLibrary::ProgramFolderLoader()
{
    return [](platform::Library &library, std::string_view name) { return library.load(name); };
}

SvcLibrary::Loader SvcLibrary::PathLoader(std::filesystem::path path)
{
    return [path = std::move(path)](platform::Library &library, std::string_view) { return library.loadPath(path); };
}

SvcLibrary::SvcLibrary(Loader loader) : m_loader(std::move(loader)) {}

SvcLibrary::~SvcLibrary() { Unbind(); }

BindResult SvcLibrary::Bind(std::string_view name, std::uint32_t serviceIndex)
{
    Unbind();
    if (!m_loader || !m_loader(m_library, name))
        return BindResult::NoLibrary;
    const auto query = m_library.function<QueryInterfaceFunction>(kQueryInterfaceExport);
    // After this failure, or a null interface, the library stays loaded until Unbind or the next
    // Bind.
    if (query == nullptr)
        return BindResult::NoExport;
    m_interface = query(serviceIndex);
    return m_interface != nullptr ? BindResult::Bound : BindResult::NoInterface;
}

void SvcLibrary::Unbind()
{
    if (m_interface != nullptr)
        m_interface->Release();
    m_interface = nullptr;
    m_library.unload();
}

} // namespace svc
