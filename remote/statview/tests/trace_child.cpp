// Traces what it reads on standard input, one command a line, and answers "ok"
// after each:
//   <level> <text>         one line
//   burst <count> <text>   count lines "<text> <n>" at level 1
// The first argument names the deliverable (Remotesvc, Pabxsvc, Isdnport, Tarifload).
#include "remote/statview/state_trace.h"

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    const std::string who = argc > 1 ? argv[1] : "Remotesvc";
    statview::ModuleTraits traits = who == "Pabxsvc"    ? statview::PabxsvcTraits()
                                    : who == "Isdnport"  ? statview::IsdnportTraits()
                                    : who == "Tarifload" ? statview::TarifloadTraits("Tarifdesk PABX")
                                                         : statview::RemotesvcTraits();
    statview::StateTracer trace(std::move(traits));
    std::string command;
    while (std::getline(std::cin, command)) {
        if (command.rfind("burst ", 0) == 0) {
            const std::size_t blank = command.find(' ', 6);
            const int count = std::stoi(command.substr(6, blank - 6));
            const std::string text = command.substr(blank + 1);
            for (int i = 0; i < count; ++i)
                trace.StateTrace(1, "%s %d", text.c_str(), i);
        } else {
            const std::size_t blank = command.find(' ');
            trace.StateTrace(static_cast<unsigned>(std::stoul(command.substr(0, blank))), "%s",
                             command.substr(blank + 1).c_str());
        }
        std::printf("ok\n");
        std::fflush(stdout);
    }
    return 0;
}
