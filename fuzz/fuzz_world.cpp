/*
 * Gives the process a fresh temporary folder to live in and removes it at normal exit; an abort
 * leaves it behind.
 */
#include "fuzz_world.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace fuzz {

void EnterOwnWorld()
{
    // mkdtemp replaces the six X in place, so the name must be a writable string that ends in
    // them.
    std::string root = (std::filesystem::temp_directory_path() / "pabx-fuzz.XXXXXX").string();
    if (::mkdtemp(root.data()) == nullptr)
        std::abort();
    for (const char *sub : {"home", "config", "data", "state", "machine", "runtime"})
        std::filesystem::create_directories(std::filesystem::path(root) / sub);
    ::setenv("HOME", (root + "/home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (root + "/state").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (root + "/runtime").c_str(), 1);
    ::setenv("PABX_MACHINE_DIR", (root + "/machine").c_str(), 1);
    if (::chdir(root.c_str()) != 0)
        std::abort();
    // Built before the handler is registered, so it is destroyed only after the handler has run.
    static const std::string kept = root;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(kept, ec);
    });
}

} // namespace fuzz
