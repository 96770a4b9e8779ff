#pragma once
// "pabxsim line ...": the simulated PABX on a pseudo-terminal, until it is stopped.

namespace sim::line {
int runLineCommand(int argc, char **argv);
}
