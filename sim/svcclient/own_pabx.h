#pragma once
// The PABX of a simulated library that a real process loads: no test can hand it a PABX side, so
// it makes its own from the environment. PABXSIM_SVCCLIENT_PABX holds pabxsim's PABX options
// ("--pabx 420 --dump FILE ..."); every connection is then a connection of its own to that PABX's
// session side, answering as an ISDN call of the service's kind does.

#include "sim/isdn/far_end.h"

#include <cstdint>
#include <memory>

namespace sim::svc {

inline constexpr const char *kOwnPabxVariable = "PABXSIM_SVCCLIENT_PABX";

// A new connection to the process's own PABX, or null when the variable names none (or names it
// wrongly, which is said on stderr once).
std::unique_ptr<sim::isdn::B3Peer> OwnPabxConnection(std::uint32_t serviceIndex);

} // namespace sim::svc
