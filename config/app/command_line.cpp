/*
 * Sorts the arguments into the two switches and the document path; further arguments after the
 * path are ignored.
 */
#include "config/app/command_line.h"

CommandLine ParseCommandLine(const std::vector<std::string> &arguments) {
    CommandLine line;
    for (const std::string &argument : arguments) {
        if (argument == "/DAU")
            line.dau = true;
        else if (argument == "/DEF")
            line.def = true;
        else if (line.documentPath.empty())
            line.documentPath = argument;
    }
    return line;
}
