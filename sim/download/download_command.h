#pragma once
// "pabxsim download ...": the PABX's download mode on a pseudo-terminal, until it is
// stopped.

namespace sim::download {
int runDownloadCommand(int argc, char **argv);
}
