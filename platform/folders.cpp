#include "platform/folders.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {

namespace {

constexpr const char *kSuite = "pabx";

// An XDG variable, or the default below HOME.
fs::path xdgFolder(const char *variable, const char *homeDefault)
{
    const char *value = std::getenv(variable);
    if (value && *value && fs::path(value).is_absolute())
        return fs::path(value) / kSuite;
    const char *home = std::getenv("HOME");
    fs::path base = home && *home ? fs::path(home) : fs::path("/");
    return base / homeDefault / kSuite;
}

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

} // namespace

fs::path configFolder() { return xdgFolder("XDG_CONFIG_HOME", ".config"); }
fs::path dataFolder() { return xdgFolder("XDG_DATA_HOME", ".local/share"); }
fs::path stateFolder() { return xdgFolder("XDG_STATE_HOME", ".local/state"); }

fs::path runtimeFolder()
{
    const char *value = std::getenv("XDG_RUNTIME_DIR");
    if (value && *value && fs::path(value).is_absolute())
        return fs::path(value) / kSuite;
    return fs::path("/tmp") / (std::string(kSuite) + "-" + std::to_string(::getuid()));
}

fs::path machineFolder()
{
    const char *value = std::getenv("PABX_MACHINE_DIR");
    if (value && *value && fs::path(value).is_absolute())
        return fs::path(value);
    return fs::path("/etc/xdg") / kSuite;
}

fs::path programPath()
{
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe;
}

fs::path programFolder()
{
    const fs::path exe = programPath();
    std::error_code ec;
    return exe.empty() ? fs::current_path(ec) : exe.parent_path();
}

fs::path folderOfCode(const void *address)
{
    Dl_info info{};
    if (::dladdr(address, &info) == 0 || !info.dli_fname || info.dli_fname[0] != '/')
        return {};
    std::error_code ec;
    const fs::path file = fs::canonical(info.dli_fname, ec);
    return ec ? fs::path() : file.parent_path();
}

bool ensureFolder(const fs::path &folder, mode_t mode)
{
    std::error_code ec;
    if (fs::is_directory(folder, ec))
        return true;
    if (folder.has_parent_path() && folder.parent_path() != folder &&
        !ensureFolder(folder.parent_path(), mode))
        return false;
    return ::mkdir(folder.c_str(), mode) == 0 || fs::is_directory(folder, ec);
}

fs::path findInFolder(const fs::path &folder, std::string_view name)
{
    std::error_code ec;
    const fs::path exact = folder / std::string(name);
    if (fs::exists(exact, ec))
        return exact;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (equalIgnoringCase(it->path().filename().string(), name))
            return it->path();
    return {};
}

fs::path findDataFile(std::string_view name)
{
    fs::path found = findInFolder(dataFolder(), name);
    return found.empty() ? findInFolder(programFolder(), name) : found;
}

fs::path dataFileForWriting(std::string_view name)
{
    const fs::path folder = dataFolder();
    if (!ensureFolder(folder))
        return {};
    fs::path found = findInFolder(folder, name);
    return found.empty() ? folder / std::string(name) : found;
}

} // namespace platform
