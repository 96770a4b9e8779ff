#pragma once
// Binding the client service library: loads it, asks its "QueryInterface" export for the
// interface of one service, and on the way out releases the interface before the library is
// unloaded. Every name a caller uses ("Pabxsvc.DLL", "SVCZELKO.DLL", "SvcKastrel.Dll", a
// "Location" path) means the one client library libsvcclient.so in the program folder
// (platform/library.h maps it). Tests put their simulated library in place with PathLoader.

#include "protocol/svc/svc_interface.h"

#include "platform/library.h"

#include <filesystem>
#include <functional>
#include <string_view>

namespace svc {

enum class BindResult {
    Bound,
    NoLibrary,   // the library did not load
    NoExport,    // it has no "QueryInterface"
    NoInterface, // "QueryInterface" gave null for this service
};

class SvcLibrary {
public:
    // Loads the library that `name` stands for into `library`; true when it loaded.
    using Loader = std::function<bool(platform::Library &library, std::string_view name)>;
    // By role from the program folder: the programs' loader.
    static Loader ProgramFolderLoader();
    // Always the library at this absolute path, whatever the name.
    static Loader PathLoader(std::filesystem::path path);

    explicit SvcLibrary(Loader loader = ProgramFolderLoader());
    ~SvcLibrary();
    SvcLibrary(const SvcLibrary &) = delete;
    SvcLibrary &operator=(const SvcLibrary &) = delete;

    // Unbinds whatever was bound first.
    BindResult Bind(std::string_view name, std::uint32_t serviceIndex);
    // Releases the interface, then unloads the library.
    void Unbind();

    CSvcInterface *Interface() const { return m_interface; }
    bool IsLoaded() const { return m_library.isLoaded(); }
    const std::string &LastError() const { return m_library.lastError(); }

private:
    Loader m_loader;
    platform::Library m_library;
    CSvcInterface *m_interface = nullptr;
};

} // namespace svc
