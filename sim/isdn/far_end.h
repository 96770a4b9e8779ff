#pragma once
// The far ends of the exchange's calls: who an outgoing call reaches (by called number, else by
// calling subaddress), who a call to the PC comes from, what answers on its B channel, and how
// it misbehaves when a test asks it to.

#include "sim/isdn/capi_wire.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace sim::isdn {

// The PABX's end of the B channel: one message in (layer-3 header removed), any number of
// messages back. callUp may return messages to send as soon as the B channel is up.
class B3Peer {
public:
    virtual ~B3Peer() = default;
    virtual std::vector<Bytes> callUp() { return {}; }
    virtual std::vector<Bytes> received(std::span<const std::uint8_t> message) = 0;
    virtual void callDown() {}
    // Asked after callUp and each received: a reason makes the far end clear the call with it
    // once everything it sent has reached the application.
    virtual std::optional<std::uint16_t> clearsWith() { return std::nullopt; }
};

enum class CallFate {
    Answer,   // the call goes through
    Refuse,   // the far end is busy: the call is cleared with refuseReason
    NoAnswer  // the far end never answers (on a call to the PC: never opens the B3 link)
};

struct FarEndFaults {
    CallFate fate = CallFate::Answer;
    std::uint16_t refuseReason = 0x3491;  // user busy
    // The far end hangs up after this many B3 blocks from the application (0: never).
    int hangUpAfterBlocks = 0;
};

struct FarEnd {
    std::string name;
    // The called number of outgoing calls that reach it; empty: reached by subaddress only.
    std::string number;
    // The two characters behind A0 D0 of the calling subaddress of calls that reach it, and that
    // its calls to the PC carry; empty: any subaddress (a call that no other far end takes).
    std::string callingSubaddress;
    // What answers on the B channel: a fresh peer per call when makePeer is set, else one peer
    // shared by its calls (none: B3 data goes nowhere).
    std::function<std::unique_ptr<B3Peer>()> makePeer;
    B3Peer *peer = nullptr;
    // On an outgoing call the far end opens the B3 link itself once it has answered.
    bool opensB3 = false;
    // B3 data carries the far end's bytes as they are, without the PABX's layer-3 header.
    bool rawB3 = false;
    FarEndFaults faults;
};

} // namespace sim::isdn
