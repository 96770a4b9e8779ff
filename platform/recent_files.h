#pragma once
// The "Recent File List" of a program's profile: "File1" to "FileN", the newest first.

#include "platform/app_profile.h"

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

inline constexpr const char *kRecentFileSection = "Recent File List";

// The entries that hold a name, in their order; empty ones are skipped.
std::vector<std::string> readRecentFiles(const AppProfile &profile, std::size_t count);
// Writes the list; entries beyond it are removed, so a shorter list leaves no old names.
void writeRecentFiles(AppProfile &profile, const std::vector<std::string> &files, std::size_t count);
// Puts path first, drops its earlier place and keeps at most count names.
void putRecentFileFirst(std::vector<std::string> &files, const std::string &path, std::size_t count);

} // namespace platform
