#pragma once
// The PABX side as pabxsim runs it: its command-line switches, its store of golden blocks, the
// frame log on stdout and the store dump a test reads back.

#include "sim/pabx/golden_blocks.h"
#include "sim/pabx/pabx_part.h"
#include "sim/pabx/session_core.h"

#include <string>

namespace sim::pabx {

struct PabxOptions {
    std::string firmware;  // "420" or "390"; empty: no PABX side
    std::string accessPin = "1234";
    std::string dumpPath;  // the store is written here at start, after every logout and at exit
    bool logFrames = true; // print every data frame
    SessionFaults faults;
    bool refuseWrites = false;
};

// Takes the switch at argv[i] (and its value, advancing i) when it is one of the PABX's.
// Returns false for a switch that is not, and sets `bad` for one whose value is wrong.
bool TakePabxOption(int argc, char **argv, int &i, PabxOptions &options, bool &bad);
// The lines of the usage text for those switches.
const char *PabxUsage();

class PabxSetup {
public:
    explicit PabxSetup(const PabxOptions &options);
    bool Enabled() const { return !m_options.firmware.empty(); }
    PabxPart &Part() { return m_part; }
    // Writes the store to the dump file (a new file put in place), when one is named.
    bool SaveStore();

private:
    PabxOptions m_options;
    BlockStore m_store;
    SessionCore m_core{m_store};
    PabxPart m_part{m_core};
};

} // namespace sim::pabx
