#pragma once
// The PABX behind the exchange: each of its service kinds a far end of its own, reached by the
// kind's calling subaddress, every call a connection of its own to the PABX's session side that
// answers the transport connect with the kind's code; and the calls to the PC that its parts ask
// for, placed from the kind's far end.

#include "sim/isdn/exchange.h"
#include "sim/pabx/pabx_setup.h"

#include <vector>

namespace sim::isdn {

std::vector<FarEnd> PabxFarEnds(sim::pabx::PabxSetup &pabx);

// From now on a part's request for a call to the PC is placed on this exchange, once the exchange
// is done with the call it came from. Run under the exchange's lock (ExchangeServer::withExchange).
void PlaceCallsToPcFor(sim::pabx::PabxSetup &pabx, Exchange &exchange);

} // namespace sim::isdn
