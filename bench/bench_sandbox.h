#pragma once
// What the benchmarks that run the real programs share: the program folder beside the bench's
// own, and a private world for the processes (runtime and machine folders), as the tests have.

#include "link/linkdrv/tests/child_process.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace bench {

inline std::string binFolder()
{
    const std::string own = linkdrv::testing::testsFolder(); // the bench's own folder
    return own.substr(0, own.rfind('/')) + "/bin";
}

struct Sandbox {
    Sandbox()
    {
        namespace fs = std::filesystem;
        char pattern[] = "/tmp/pabx-bench.XXXXXX";
        root = ::mkdtemp(pattern) ? pattern : "";
        fs::create_directories(root + "/runtime");
        fs::permissions(root + "/runtime", fs::perms::owner_all, fs::perm_options::replace);
        fs::create_directories(root + "/machine");
        ::setenv("XDG_RUNTIME_DIR", (root + "/runtime").c_str(), 1);
        ::setenv("PABX_MACHINE_DIR", (root + "/machine").c_str(), 1);
    }
    ~Sandbox()
    {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    Sandbox(const Sandbox &) = delete;
    Sandbox &operator=(const Sandbox &) = delete;

    std::string root;
};

} // namespace bench
