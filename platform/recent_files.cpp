/*
 * Stores a list of paths as numbered profile entries. Read the list, put a path first and write it
 * back with the same count, since entries numbered above count are neither read nor removed.
 */
#include "platform/recent_files.h"

#include <algorithm>

namespace platform {

namespace {

std::string EntryName(std::size_t index) { return "File" + std::to_string(index + 1); }

} // namespace

std::vector<std::string> readRecentFiles(const AppProfile &profile, std::size_t count)
{
    std::vector<std::string> files;
    for (std::size_t i = 0; i < count; ++i)
        if (std::string path = profile.getString(kRecentFileSection, EntryName(i)); !path.empty())
            files.push_back(std::move(path));
    return files;
}

void writeRecentFiles(AppProfile &profile, const std::vector<std::string> &files, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (i < files.size())
            profile.writeString(kRecentFileSection, EntryName(i), files[i]);
        else
            profile.removeEntry(kRecentFileSection, EntryName(i));
    }
}

void putRecentFileFirst(std::vector<std::string> &files, const std::string &path, std::size_t count)
{
    // With A, B, C and a count of 3, putting C first gives C, A, B. Paths that differ in letter
    // case count as different.
    std::erase(files, path);
    files.insert(files.begin(), path);
    if (files.size() > count)
        files.resize(count);
}

} // namespace platform
