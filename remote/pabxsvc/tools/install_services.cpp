// pabxsvc-install: the machine-wide settings that make Remotesvc load Pabxsvc and
// Pabxsvc start the suite's programs for their service kinds.
//
//   pabxsvc-install <program folder>
//
// Writes Remotesvc's "Service Library 1" = "Pabxsvc" (section "Services") and the
// "Application" of each kind whose program is in the folder, says what it wrote
// and what was already so, and refuses a machine folder it cannot write before it
// changes anything.
#include "platform/folders.h"
#include "platform/registry.h"
#include "remote/include/service_kinds.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using platform::RegistryRoot;

namespace {

struct Setting {
    std::string key;
    std::string name;
    std::string value;
};

// The suite's programs by the kind they serve.
constexpr std::pair<const char *, const char *> kPrograms[] = {
    {"Configuration", "pabxcfg"}, {"Download", "isdnflash"}, {"Charge", "chargelog"}, {"LCR", "tarifload"}};

bool MachineFolderWritable(const fs::path &folder)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    return fs::is_directory(folder) && ::access(folder.c_str(), W_OK) == 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2 || !fs::path(argv[1]).is_absolute()) {
        std::fprintf(stderr, "usage: pabxsvc-install <absolute program folder>\n");
        return 2;
    }
    const fs::path programs = argv[1];
    std::vector<Setting> settings = {{"Software\\Dravo\\Marvik\\Services", "Service Library 1", "Pabxsvc"}};
    for (const auto &[section, program] : kPrograms) {
        const fs::path path = programs / program;
        if (::access(path.c_str(), X_OK) == 0)
            settings.push_back({std::string("Software\\Dravo\\Services Zelko\\") + section, "Application", path.string()});
    }

    const fs::path machine = platform::machineFolder();
    if (!MachineFolderWritable(machine)) {
        std::fprintf(stderr, "pabxsvc-install: cannot write the machine folder %s; nothing changed\n", machine.c_str());
        return 1;
    }
    for (const Setting &s : settings) {
        const auto current = platform::registry::readString(RegistryRoot::LocalMachine, s.key, s.name);
        if (current && *current == s.value) {
            std::printf("unchanged %s\\%s = %s\n", s.key.c_str(), s.name.c_str(), s.value.c_str());
            continue;
        }
        if (!platform::registry::write(RegistryRoot::LocalMachine, s.key, s.name, platform::RegistryValue::string(s.value))) {
            std::fprintf(stderr, "pabxsvc-install: cannot write %s\n",
                         platform::registry::fileOf(RegistryRoot::LocalMachine).c_str());
            return 1;
        }
        std::printf("wrote %s\\%s = %s\n", s.key.c_str(), s.name.c_str(), s.value.c_str());
    }
    return 0;
}
