#pragma once
// The program's command line: switches only as whole arguments, case as written, so a
// path that merely contains "/DAU" never starts the unattended run.

#include <string>
#include <vector>

struct CommandLine {
    bool dau = false;         // "/DAU": unattended import and transfer
    bool def = false;         // "/DEF": new documents start from "Tkkonfig.def"
    std::string documentPath; // the first other argument: the document to open
};

CommandLine ParseCommandLine(const std::vector<std::string> &arguments);
