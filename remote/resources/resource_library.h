#pragma once
// The resource libraries of the remote service and the tariff loader. Their string
// tables are compiled in; the setting "Resource Library" only chooses one of them
// by name, as loading the library by that name would, and never names a file.
//
//   auto texts = remote::LoadResourceLibrary(settingValue);   // "IPresEng.dll"
//   if (!texts) { /* "Error loading resource library!" */ }
//   std::string text = texts->table.text(0xFFF0);

#include "platform/strings.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace remote {

// The tables, each in a file of its own so that its users can add their texts.
std::span<const platform::StringResource> IPresEngTexts(); // Isdnport
std::span<const platform::StringResource> PSresGerTexts(); // Pabxsvc
std::span<const platform::StringResource> RSresGerTexts(); // Remotesvc
std::span<const platform::StringResource> TlangdeTexts();  // Tarifload

struct ResourceLibrary {
    std::string name; // the library's own spelling: "IPresEng", "PSresGer", "RSresGer", "Tlangde"
    platform::StringTable table;
};

// The library a setting names: its base name, with or without ".dll", letter case
// ignored. Empty for any other name (a folder, another library, ...), like a load
// that fails.
std::optional<ResourceLibrary> LoadResourceLibrary(std::string_view settingValue);

} // namespace remote
