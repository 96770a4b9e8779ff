/*
 * Links the PABX and the exchange in both directions: calls from the PC get sessions on the PABX,
 * and its parts' call requests reach the exchange.
 */
#include "sim/isdn/pabx_far_ends.h"

#include "sim/isdn/session_peer.h"

namespace sim::isdn {

std::vector<FarEnd> PabxFarEnds(sim::pabx::PabxSetup &pabx)
{
    std::vector<FarEnd> ends;
    for (const sim::pabx::ServiceKind &kind : sim::pabx::ServiceKinds()) {
        FarEnd end;
        end.name = kind.section;
        end.callingSubaddress = kind.subaddress;
        const std::uint8_t code = sim::pabx::IsdnConnectCode(kind);
        // Runs after this loop has ended, so the code is copied; the PABX is held by reference and
        // must outlive the far ends.
        end.makePeer = [&pabx, code] { return std::make_unique<SessionPeer>(pabx.NewConnection(code)); };
        ends.push_back(std::move(end));
    }
    return ends;
}

void PlaceCallsToPcFor(sim::pabx::PabxSetup &pabx, Exchange &exchange)
{
    pabx.Parts().callToPc = [&exchange](const sim::pabx::ServiceKind &kind) {
        CallToPc call;
        call.farEnd = std::string(kind.section);
        exchange.placeCallToPcSoon(call);
    };
}

} // namespace sim::isdn
