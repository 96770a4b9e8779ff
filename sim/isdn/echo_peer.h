#pragma once
// The B3 peer that sends every message straight back: the exchange's stand-in
// for the PABX protocol side where a test needs only the B channel.

#include "sim/isdn/exchange.h"

namespace sim::isdn {

class EchoPeer : public B3Peer {
public:
    std::vector<Bytes> received(std::span<const std::uint8_t> message) override
    {
        return {Bytes(message.begin(), message.end())};
    }
};

} // namespace sim::isdn
