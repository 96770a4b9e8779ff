#pragma once
// Loading the suite's shared libraries by absolute path from the program folder.
// The names the programs and their settings use map by role to one Linux name each:
//   "LINKDRV.DLL" (any case)                          -> liblinkdrv.so
//   "LINKCFG.DLL"                                     -> liblinkcfg.so
//   "Pabxsvc.DLL", "SvcZelko.Dll", "SvcKastrel.Dll",
//   "Relaysvc.dll" (the router variant)               -> libsvcclient.so (the client
//                                                        service library)
//   the same names in Remotesvc's service list        -> libpabxsvc.so (ServiceLibrary)
//   any other "Name.dll"                              -> libname.so
// A folder in front of the name is ignored: nothing loads from outside the
// program folder. Symbols are looked up without the Windows decorations:
// "_Vemu2ConfigDialog@4" finds Vemu2ConfigDialog.
//
//   platform::Library cfg;
//   if (cfg.load("LINKCFG.DLL"))
//       if (auto dialog = cfg.function<int (*)(std::uint32_t)>("_Vemu2ConfigDialog@4"))
//           dialog(parent);

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

enum class LibraryRole {
    Default,
    ServiceLibrary, // Remotesvc's list of service libraries
};

std::string canonicalLibraryName(std::string_view name, LibraryRole role = LibraryRole::Default);
// "_Name@8" -> "Name"; other names stay as they are.
std::string undecoratedSymbol(std::string_view name);

class Library {
public:
    Library() = default;
    ~Library();
    Library(const Library &) = delete;
    Library &operator=(const Library &) = delete;

    bool load(std::string_view name, LibraryRole role = LibraryRole::Default);
    // An absolute path only.
    bool loadPath(const std::filesystem::path &path);
    void unload();
    // Keeps the loaded library's code in the process after unload (a library that leaves
    // callbacks behind in the caller's loop must not be unmapped under them).
    bool pin();
    bool isLoaded() const { return m_handle != nullptr; }

    void *symbol(std::string_view name) const;
    template <typename Function>
    Function function(std::string_view name) const
    {
        return reinterpret_cast<Function>(symbol(name));
    }
    const std::string &lastError() const { return m_error; }

private:
    void *m_handle = nullptr;
    mutable std::string m_error;
};

} // namespace platform
