#pragma once
// Runs one of Debian's tools (srec_cat, objcopy) as the reference the converter is
// checked against; no shell is involved.

#include <string>
#include <vector>

namespace download::testing {

struct ToolRun {
    int exitCode = -1; // -1: it could not be started
    std::string output;
    std::string errors;
};

// Looks the program up on PATH and waits for it to end.
ToolRun RunTool(const std::vector<std::string> &arguments);

} // namespace download::testing
