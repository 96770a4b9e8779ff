#pragma once
// Chargelog's command line: "/a", "-a", "/A" or "-A" as a whole argument asks for the
// batch run; every other argument (a path beginning with '/' too) is a parameter, the
// first of which names the file.

#include <string>
#include <vector>

namespace charges {

struct ChargeCommandLine {
    bool batch = false;
    std::string file;
};

ChargeCommandLine ParseChargeCommandLine(const std::vector<std::string> &arguments);

} // namespace charges
