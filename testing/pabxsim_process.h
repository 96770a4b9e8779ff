#pragma once
// `pabxsim isdn` as a process of its own for tests: started with libcapi20 of this test's
// HOME pointed at it, driven through its control socket, and ended again.

#include "platform/process.h"

#include <string>
#include <vector>

namespace test_support {

// Starts the simulator at that path with its control socket at controlSocket and these
// further switches. process holds it once started, also when it never gets to serve; true
// once libcapi20's rc file is complete and the control socket answers.
bool StartPabxsimIsdn(platform::ProcessHandle &process, const char *program, const std::string &controlSocket,
                      const std::vector<std::string> &switches);
// One command to the control socket at that path; its answer line, or "no socket".
std::string ControlLine(const std::string &socketPath, const std::string &line);
// Ends the process with SIGTERM, with SIGKILL where that is not enough; false then.
bool StopProcess(platform::ProcessHandle &process);

} // namespace test_support
