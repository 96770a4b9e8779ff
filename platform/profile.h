#pragma once
// The Windows profile functions on an INI file (win.ini, "Tkkonfig.ini", the
// call-charge program's INI), with the reading and editing rules of IniDocument
// (platform/ini.h). Further rules of the functions themselves:
//  - A missing or unreadable file reads as empty: every look-up gives its default.
//  - profileString cuts a value (or the default) to bufferSize - 1 bytes, as the
//    caller's buffer would; a bufferSize of 0 gives "". Trailing blanks of the
//    default are dropped, as Windows does.
//  - profileInt gives the default when the key is missing or its value empty;
//    otherwise the value read as a number: leading blanks and a sign allowed,
//    "0x" for hexadecimal, digits as far as they go, 0 when there are none; a
//    value beyond int saturates instead of wrapping.
//  - writeProfileString creates the file when missing; with no key it removes the
//    whole section, with no value it removes the key. The file is saved
//    atomically; false when the write failed or a name or value was refused
//    (the file is then unchanged).
// Bytes are taken as they are; no text conversion happens here.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class IniDocument;

// Files larger than this are not read (a profile is a few kilobytes).
inline constexpr std::size_t kProfileSizeLimit = 16 * 1024 * 1024;

std::string profileString(const std::filesystem::path &file, std::string_view section, std::string_view key,
                          std::string_view defaultValue, std::size_t bufferSize = 4096);

int profileInt(const std::filesystem::path &file, std::string_view section, std::string_view key, int defaultValue);

bool writeProfileString(const std::filesystem::path &file, std::string_view section,
                        std::optional<std::string_view> key, std::optional<std::string_view> value);

// The whole file as a document (empty when missing or unreadable).
IniDocument readProfile(const std::filesystem::path &file);

} // namespace platform
