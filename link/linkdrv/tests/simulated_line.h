#pragma once
// The simulated PABX on a pseudo-terminal for the end-to-end tests of the link and the
// layers above it: one place knows how pabxsim announces its line and how COM2 is pointed
// at it.

#include "link/linkdrv/tests/child_process.h"

#include <memory>
#include <string>
#include <vector>

namespace linkdrv::testing {

// Starts "pabxsim <arguments>" into `sim` and maps COM2 to the line it prints. Returns
// the device path, or "" with `sim` holding whatever it printed instead in `banner`.
std::string startSimulatedLine(std::unique_ptr<ChildProcess> &sim,
                               const std::vector<std::string> &arguments, std::string *banner);

// A control program left by an earlier case would hold the next case's line.
void killLeftoverLinkControl();

} // namespace linkdrv::testing
