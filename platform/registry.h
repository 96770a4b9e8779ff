#pragma once
// The registry of the programs: keys with typed values (string, 32-bit number,
// bytes) under two roots, the current user's and the local machine's.
//
// Each root is one INI file: the current user's is "registry.ini" in the config
// folder (mode 0600), the local machine's "registry.ini" in the machine folder
// (see platform/folders.h; mode 0644, writable by root only, unless
// PABX_MACHINE_DIR points elsewhere). A key is a section named by its whole path,
// "Software\Dravo\Configuration PABX\Trans"; a value is a line
//   name=sz:text        string (bytes as given; '%', control bytes and blanks at
//                       the ends written as %XX)
//   name=dword:0000002A 32-bit number
//   name=hex:01,ff      bytes
// with "@" for the unnamed value; names are escaped like strings (and '=' too,
// ']' in key paths). Key paths and value names ignore letter case and
// stray backslashes at the ends, as the registry does.
//
// Every write reads, changes and atomically replaces the file under a lock on
// "registry.ini.lock", so processes writing at once lose nothing; it reports
// false when the file could not be written (the old file then stays as it was).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class RegistryRoot { CurrentUser, LocalMachine };

enum class RegistryType { String, Dword, Binary };

struct RegistryValue {
    RegistryType type = RegistryType::String;
    std::string bytes;       // String and Binary
    std::uint32_t dword = 0; // Dword

    static RegistryValue string(std::string_view text) { return {RegistryType::String, std::string(text), 0}; }
    static RegistryValue number(std::uint32_t value) { return {RegistryType::Dword, {}, value}; }
    static RegistryValue binary(std::string_view data) { return {RegistryType::Binary, std::string(data), 0}; }
    bool operator==(const RegistryValue &) const = default;
};

namespace registry {

std::filesystem::path fileOf(RegistryRoot root);

// A value, empty when the key or the value is missing or the file is damaged
// beyond reading that value.
std::optional<RegistryValue> read(RegistryRoot root, std::string_view key, std::string_view name);
// The value only when it has the asked type.
std::optional<std::string> readString(RegistryRoot root, std::string_view key, std::string_view name);
std::optional<std::uint32_t> readDword(RegistryRoot root, std::string_view key, std::string_view name);
std::optional<std::string> readBinary(RegistryRoot root, std::string_view key, std::string_view name);

bool keyExists(RegistryRoot root, std::string_view key);
// Value names of a key and the names of its direct sub-keys, in file order.
std::vector<std::string> valueNames(RegistryRoot root, std::string_view key);
std::vector<std::string> subKeyNames(RegistryRoot root, std::string_view key);

// Writes create the key when missing.
bool write(RegistryRoot root, std::string_view key, std::string_view name, const RegistryValue &value);
bool createKey(RegistryRoot root, std::string_view key);
// True also when there was nothing to delete; false only when the write failed.
bool deleteValue(RegistryRoot root, std::string_view key, std::string_view name);
bool deleteKey(RegistryRoot root, std::string_view key); // with every sub-key

} // namespace registry

} // namespace platform
