/*
 * Turns a setting's text into a compiled string table by reducing it to a lower-case base name and
 * comparing that with a fixed list; no file is opened.
 */
#include "remote/resources/resource_library.h"

#include <algorithm>
#include <cctype>

namespace remote {

namespace {

struct Entry {
    const char *name;
    std::span<const platform::StringResource> (*texts)();
};

constexpr Entry kLibraries[] = {
    {"IPresEng", IPresEngTexts},
    {"PSresGer", PSresGerTexts},
    {"RSresGer", RSresGerTexts},
    {"Tlangde", TlangdeTexts},
};

std::string lowered(std::string_view text)
{
    std::string out(text);
    // std::tolower is undefined for negative values, hence the unsigned char.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

} // namespace

std::optional<ResourceLibrary> LoadResourceLibrary(std::string_view settingValue)
{
    std::string name = lowered(settingValue);
    // Just one ending is removed, and ".dll" alone stays as it is and matches nothing.
    if (name.size() > 4 && name.ends_with(".dll"))
        name.resize(name.size() - 4);
    for (const Entry &library : kLibraries)
        if (name == lowered(library.name))
            return ResourceLibrary{library.name, platform::StringTable(library.texts())};
    return std::nullopt;
}

} // namespace remote
