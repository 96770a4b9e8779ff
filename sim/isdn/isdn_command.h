#pragma once
// "pabxsim isdn ...": the simulated PABX as an ISDN exchange (remote CAPI on
// 127.0.0.1), until it is stopped.

namespace sim::isdn {
int runIsdnCommand(int argc, char **argv);
}
