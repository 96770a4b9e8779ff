#pragma once
// Just enough of a PABX behind the exchange's B channel: it takes the transport
// connect and a login, and answers every session data message with the same
// message (so a request frame comes back as its own reply).

#include "sim/isdn/exchange.h"

#include "layer_fixtures.h"

#include <atomic>
#include <mutex>

namespace protocol::testing {

class MiniPabx : public sim::isdn::B3Peer {
public:
    std::vector<Bytes> received(std::span<const std::uint8_t> message) override
    {
        std::lock_guard guard(lock);
        Bytes m(message.begin(), message.end());
        seen.push_back(m);
        if (m == Hex("03 01 80 00"))
            return {Hex("03 01 00 00")};
        if (m.size() > 5 && m[0] == 0x02 && m[5] == 0x01) // login: accepted, service 1
            return {Hex("02 F0 80 00 0D 04 07 03 00 01 01 04 00 00 05 00 01 01")};
        if (m.size() > 5 && m[0] == 0x02 && m[5] == 0x03) // session data
            return {m};
        return {};
    }
    void callDown() override { ++downs; }

    std::mutex lock;
    std::vector<Bytes> seen;
    std::atomic<int> downs{0};
};

} // namespace protocol::testing
