/*
 * Starts the simulator as a child process, takes the device path from the first line it prints and
 * writes that path as COM2 into serialports.ini in the machine folder. The mapping must be in
 * place before the link opens COM2. A second helper finds a running control program by name and
 * kills it.
 */
#include "link/linkdrv/tests/simulated_line.h"

#include "platform/folders.h"
#include "platform/messaging.h"

#include <csignal>
#include <fstream>

namespace linkdrv::testing {

std::string startSimulatedLine(std::unique_ptr<ChildProcess> &sim,
                               const std::vector<std::string> &arguments, std::string *banner)
{
    sim = std::make_unique<ChildProcess>(programFolder() + "/pabxsim", arguments);
    const std::string line = sim->readLine();
    if (banner)
        *banner = line;
    const std::string prefix = "pabxsim line on ";
    // Searching from position 0 can only match at the very start, which makes this a prefix test.
    if (line.rfind(prefix, 0) != 0)
        return {};
    const std::string device = line.substr(prefix.size());
    platform::ensureFolder(platform::machineFolder());
    std::ofstream(platform::machineFolder() / "serialports.ini") << "[Ports]\nCOM2=" << device << "\n";
    return device;
}

void killLeftoverLinkControl()
{
    if (const platform::Handle control = platform::findTarget("VEMU2ControlProg", std::nullopt))
        if (const pid_t pid = platform::targetProcessId(control))
            ::kill(pid, SIGKILL);
}

} // namespace linkdrv::testing
