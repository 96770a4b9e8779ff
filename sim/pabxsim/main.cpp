// pabxsim: plays the PABX for the suite's programs. Each part of the PABX is a command.
#include <cstdio>
#include <cstring>

#include "sim/isdn/isdn_command.h"
#include "sim/line/line_command.h"

int main(int argc, char **argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "line") == 0)
        return sim::line::runLineCommand(argc - 2, argv + 2);
    if (argc >= 2 && std::strcmp(argv[1], "isdn") == 0)
        return sim::isdn::runIsdnCommand(argc - 2, argv + 2);
    std::fprintf(stderr, "usage: pabxsim line|isdn [options]   (pabxsim line --help for the options)\n");
    return 2;
}
