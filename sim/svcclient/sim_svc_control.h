#pragma once
// The test handle of the simulated client service library (build/tests/road/libsvcclient.so).
// Besides "QueryInterface" the library exports "SimSvcControl", which returns this object: a
// test loads the library by its path, puts the PABX protocol side behind it, makes the PABX call
// in or hang up, and reads back what its callers did. The simulated library lives in the road
// folder, beside the programs that tests run over it; no program in the program folder finds it.
// A real process there has no test to hand it a side: it makes its own PABX (own_pabx.h).
//
// Towards the PABX side it plays the service side of a real connection: a transport connect
// (03 01 80 00), a login with the user id of its service index (sim/pabx/service_kinds.h), each
// data frame inside a session data message, and a logout when the connection ends. An offered
// call logs in whether the program accepts or refuses it. The side is the same object the ISDN
// exchange carries on its B channel (sim/isdn/exchange.h); the line's PABX part goes behind it
// through sim/isdn/upper_part_peer.h, so every medium meets the same PABX.

#include "sim/isdn/exchange.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sim::svc {

class SimSvcControl {
public:
    virtual ~SimSvcControl() = default;
    // Forgets every connection, every failure switch and the call log.
    virtual void Reset() = 0;
    // The PABX protocol side; without one (and without the process's own PABX) every connection
    // set-up fails.
    virtual void SetPabxSide(sim::isdn::B3Peer *side) = 0;
    // "QueryInterface" gives null while this is false.
    virtual void SetAvailable(bool available) = 0;
    // The next call of this operation ("Open", "Connect", "SendData", "ReceiveData",
    // "ConnectResp", "ConfigDialog") fails.
    virtual void FailNext(const std::string &operation) = 0;
    // The PABX calls in on the interface opened last: SVC_CONNECT_IND is posted. Returns the new
    // connection's handle, 0 when no interface is open.
    virtual std::uint32_t CallIn() = 0;
    // The far end hangs up every connection: SVC_DISCONNECT_IND is posted for each.
    virtual void HangUp() = 0;
    // Posts a notification as the library would, for the codes a test cannot provoke otherwise.
    virtual void Post(std::uint16_t code, std::uint16_t length, std::uint32_t connection) = 0;
    // Every interface call in order, e.g. "Open", "Connect 00000101", "Disconnect 00000101".
    virtual std::vector<std::string> Calls() const = 0;
    // Bytes waiting for ReceiveData on a connection.
    virtual std::size_t Waiting(std::uint32_t connection) const = 0;
};

inline constexpr const char *kControlExport = "SimSvcControl";
using ControlFunction = SimSvcControl *(*)();

} // namespace sim::svc
