#pragma once
// The PABX side as pabxsim runs it: its command-line switches, its store of golden blocks, the
// frame log on stdout and the store dump a test reads back.

#include "sim/lcr/lcr_part.h"
#include "sim/line/dispatching_part.h"
#include "sim/pabx/charge_part.h"
#include "sim/pabx/golden_blocks.h"
#include "sim/pabx/pabx_part.h"
#include "sim/pabx/session_core.h"

#include <memory>
#include <string>

namespace sim::pabx {

struct PabxOptions {
    std::string firmware;  // "420" or "390"; empty: no PABX side
    std::string accessPin = "1234";
    std::string dumpPath;  // the store is written here at start, after every logout and at exit
    bool logFrames = true; // print every data frame
    SessionFaults faults;
    std::uint8_t unknownUserError = 1;
    bool refuseWrites = false;
    ChargeOptions charges;
    sim::lcr::LcrOptions lcr; // the LCR side (user id 4)
};

// Takes the switch at argv[i] (and its value, advancing i) when it is one of the PABX's.
// Returns false for a switch that is not, and sets `bad` for one whose value is wrong.
bool TakePabxOption(int argc, char **argv, int &i, PabxOptions &options, bool &bad);
// The lines of the usage text for those switches.
const char *PabxUsage();

// The link's services and the PI-TPDU answer's code of each.
inline constexpr std::uint8_t LinkConfigurationService = 0x40, LinkLcrService = 0x42, LinkChargeService = 0x30;
inline constexpr std::uint8_t LinkLcrConnectCode = 0x16;

class PabxSetup {
public:
    explicit PabxSetup(const PabxOptions &options);
    bool Enabled() const { return !m_options.firmware.empty(); }
    // The parts behind the session side; others register theirs here.
    ServiceParts &Parts() { return m_parts; }
    // The link's upper part: its services dispatched by service id; others register theirs.
    sim::line::DispatchingPart &Part() { return m_link; }
    // A new connection of the session side (an ISDN call) with this PI-TPDU answer's code and the
    // PABX's fault switches.
    std::unique_ptr<SessionCore> NewConnection(std::uint8_t connectCode);
    // Writes the store to the dump file (a new file put in place), when one is named.
    bool SaveStore();
    ChargePart &Charges() { return m_charges; }

private:
    void Configure(SessionCore &core);

    PabxOptions m_options;
    BlockStore m_store;
    ServiceParts m_parts;
    ConfigurationPart m_configuration{m_store};
    sim::lcr::LcrPart m_lcr{m_options.lcr};
    SessionCore m_configurationLink{m_parts};
    SessionCore m_lcrLink{m_parts};
    PabxPart m_configurationPart{m_configurationLink};
    PabxPart m_lcrPart{m_lcrLink};
    sim::line::DispatchingPart m_link;
    ChargePart m_charges{m_options.charges};
};

} // namespace sim::pabx
