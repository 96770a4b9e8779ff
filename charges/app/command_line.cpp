/*
 * Sorts the start arguments in one pass: a batch switch counts wherever it stands, the first other
 * argument becomes the file, and later ones are dropped.
 */
#include "charges/app/command_line.h"

namespace charges {

ChargeCommandLine ParseChargeCommandLine(const std::vector<std::string> &arguments) {
    ChargeCommandLine line;
    for (const std::string &argument : arguments) {
        if (argument == "/a" || argument == "-a" || argument == "/A" || argument == "-A")
            line.batch = true;
        else if (line.file.empty())
            line.file = argument;
    }
    return line;
}

} // namespace charges
