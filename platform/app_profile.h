#pragma once
// A program's own settings, the way the application framework keeps them: either
// in the registry, under the current user's key "Software\<maker>\<program>\<section>",
// or, for a program that sets no maker key, in a private INI file.
//
//   auto profile = platform::AppProfile::inRegistry("Dravo", "Configuration PABX");
//   int media = profile.getInt("Trans", "Media", 0);
//   profile.writeInt("Screen", "X", 120);
//
// Numbers go to the registry as 32-bit values and to an INI file as decimal text;
// a registry value of the wrong type reads as missing. Bytes go to the registry as
// a binary value and to an INI file as text of two letters per byte, 'A' plus the
// low half, then 'A' plus the high half (the framework's form, so existing files
// read back). Writes report false when the setting could not be stored.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class AppProfile {
public:
    static AppProfile inRegistry(std::string_view maker, std::string_view program);
    static AppProfile inIniFile(std::filesystem::path file);

    bool usesRegistry() const { return m_iniFile.empty(); }
    // "Software\<maker>\<program>\<section>"; only for a registry profile.
    std::string keyOf(std::string_view section) const;

    std::string getString(std::string_view section, std::string_view entry, std::string_view defaultValue = {}) const;
    int getInt(std::string_view section, std::string_view entry, int defaultValue) const;
    std::optional<std::string> getBinary(std::string_view section, std::string_view entry) const;

    bool writeString(std::string_view section, std::string_view entry, std::string_view value);
    bool writeInt(std::string_view section, std::string_view entry, int value);
    bool writeBinary(std::string_view section, std::string_view entry, std::string_view bytes);
    bool removeEntry(std::string_view section, std::string_view entry);
    bool removeSection(std::string_view section);

private:
    AppProfile() = default;

    std::string m_maker;
    std::string m_program;
    std::filesystem::path m_iniFile;
};

} // namespace platform
