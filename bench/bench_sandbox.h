#pragma once
// A private world for the processes of the benchmarks that run the real programs (runtime and
// machine folders), as the tests have, and the application object of those that run a dialog.

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace bench {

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

// The one application object of the benchmarks that run a dialog.
inline QApplication &GuiApp()
{
    static int argc = 1;
    static char name[] = "pabx_bench";
    static char *argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

} // namespace bench
