#include "platform/library.h"

#include "platform/folders.h"

#include <dlfcn.h>
#include <link.h>

namespace platform {

namespace {

std::string lowered(std::string_view text)
{
    std::string out(text);
    for (char &c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

} // namespace

std::string canonicalLibraryName(std::string_view name, LibraryRole role)
{
    const auto slash = name.find_last_of("/\\");
    if (slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    std::string base = lowered(name);
    if (base.size() > 4 && base.compare(base.size() - 4, 4, ".dll") == 0)
        base.resize(base.size() - 4);
    if (base.empty() || base == "." || base == "..")
        return {};
    // One file name per firm row, two libraries: which one is meant depends on who loads it.
    if (base == "pabxsvc" || base == "svczelko" || base == "svckastrel" || base == "relaysvc")
        return role == LibraryRole::ServiceLibrary ? "libpabxsvc.so" : "libsvcclient.so";
    return "lib" + base + ".so";
}

std::string undecoratedSymbol(std::string_view name)
{
    const auto at = name.rfind('@');
    if (name.size() > 2 && name.front() == '_' && at != std::string_view::npos && at > 1 && at + 1 < name.size() &&
        name.find_first_not_of("0123456789", at + 1) == std::string_view::npos)
        return std::string(name.substr(1, at - 1));
    return std::string(name);
}

Library::~Library() { unload(); }

bool Library::load(std::string_view name, LibraryRole role)
{
    const std::string file = canonicalLibraryName(name, role);
    if (file.empty()) {
        unload();
        m_error = std::string(name) + ": not a library name";
        return false;
    }
    return loadPath(programFolder() / file);
}

bool Library::loadPath(const std::filesystem::path &path)
{
    unload();
    if (!path.is_absolute()) {
        m_error = path.string() + ": not an absolute path";
        return false;
    }
    m_handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char *why = ::dlerror();
        m_error = why ? why : path.string() + ": cannot load";
        return false;
    }
    m_error.clear();
    return true;
}

bool Library::pin()
{
    if (!m_handle)
        return false;
    link_map *map = nullptr;
    if (::dlinfo(m_handle, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name)
        return false;
    // A second reference that is never given back, taken with NODELETE.
    return ::dlopen(map->l_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
}

void Library::unload()
{
    if (m_handle)
        ::dlclose(m_handle);
    m_handle = nullptr;
}

void *Library::symbol(std::string_view name) const
{
    if (!m_handle) {
        m_error = "no library loaded";
        return nullptr;
    }
    const std::string plain = undecoratedSymbol(name);
    ::dlerror();
    void *address = ::dlsym(m_handle, plain.c_str());
    if (!address)
        m_error = plain + ": not exported";
    return address;
}

} // namespace platform
