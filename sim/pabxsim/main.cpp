// pabxsim: plays the PABX for the suite's programs. Each part of the PABX is a command.
#include <cstdio>
#include <cstring>

#include "sim/download/download_command.h"
#include "sim/isdn/isdn_command.h"
#include "sim/lcr/lcr_serial_command.h"
#include "sim/line/line_command.h"

namespace {
void usage(std::FILE *to)
{
    std::fprintf(to, "usage: pabxsim line|isdn|download|lcr-serial [options]\n"
                     "  line   the PABX on a pseudo-terminal: the link line and its services\n"
                     "  isdn   the PABX behind an ISDN exchange that libcapi20 reaches on 127.0.0.1\n"
                     "  download   the PABX's download mode on a pseudo-terminal\n"
                     "  lcr-serial the PABX's LCR on a pseudo-terminal: serial records or PortV24 frames\n"
                     "pabxsim line --help, pabxsim isdn --help, pabxsim download --help and\n"
                     "pabxsim lcr-serial --help list the options.\n");
}
} // namespace

int main(int argc, char **argv)
{
    // The command gets only the arguments after its own name, with no program name in front: for
    // "pabxsim line --help" it receives a count of 1 and "--help" at index 0. The argc test keeps
    // strcmp away from a missing argument.
    if (argc >= 2 && std::strcmp(argv[1], "line") == 0)
        return sim::line::runLineCommand(argc - 2, argv + 2);
    if (argc >= 2 && std::strcmp(argv[1], "isdn") == 0)
        return sim::isdn::runIsdnCommand(argc - 2, argv + 2);
    if (argc >= 2 && std::strcmp(argv[1], "download") == 0)
        return sim::download::runDownloadCommand(argc - 2, argv + 2);
    if (argc >= 2 && std::strcmp(argv[1], "lcr-serial") == 0)
        return sim::lcr::runLcrSerialCommand(argc - 2, argv + 2);
    // Only a lone --help counts as a request; with more words after it the call falls through to
    // the usage error below.
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        usage(stdout);
        return 0;
    }
    // No command, or an unknown one: the text goes to stderr and the exit code is 2, while help
    // that was asked for goes to stdout with 0.
    usage(stderr);
    return 2;
}
