/*
 * Creates and checks the folder of the current user and the folders below it through one helper,
 * so that a path is handed out only after its type, owner and mode have been checked.
 */
#include "platform/runtime_dir.h"

#include "platform/folders.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Makes sure `path` is a real folder of ours with mode 0700, creating it if needed.
bool ensurePrivateFolder(const std::string &path, std::string *error)
{
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        if (error)
            *error = path + ": " + std::strerror(errno);
        return false;
    }
    // lstat() does not follow a link, so a link at this path fails the S_ISDIR test below. That
    // test has to come before chmod(), which would follow the link.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (error)
            *error = path + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        if (error)
            *error = path + ": not a folder of this user";
        return false;
    }
    // Covers a folder that was already there with other rights, for example 0755, and a mkdir()
    // whose umask took owner bits away.
    if ((st.st_mode & 0777) != 0700 && ::chmod(path.c_str(), 0700) != 0) {
        if (error)
            *error = path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace

std::optional<std::string> runtimeDirectory(std::string *error)
{
    const std::string base = runtimeFolder().string();
    if (!ensurePrivateFolder(base, error))
        return std::nullopt;
    return base;
}

std::optional<std::string> runtimeSubdirectory(const std::string &name, std::string *error)
{
    auto base = runtimeDirectory(error);
    if (!base)
        return std::nullopt;
    std::string path = *base + "/" + name;
    if (!ensurePrivateFolder(path, error))
        return std::nullopt;
    return path;
}

} // namespace platform
