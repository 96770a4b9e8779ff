#pragma once
// Puts the PABX protocol side that serves the link line (a sim::line::UpperPart)
// behind the exchange's B channel, so that both media reach the same PABX. A
// B-channel message is what an I frame of the link carries: the transport
// message, here behind the layer-3 header, which the exchange handles.

#include "sim/isdn/exchange.h"
#include "sim/line/upper_part.h"

namespace sim::isdn {

class UpperPartPeer : public B3Peer {
public:
    // The link's service for the configuration transfer.
    static constexpr std::uint8_t kService = 0x40;

    explicit UpperPartPeer(sim::line::UpperPart &upper) : m_upper(upper) {}

    std::vector<Bytes> callUp() override
    {
        std::vector<Bytes> out;
        m_upper.onLinkUp(collector(out));
        return out;
    }

    std::vector<Bytes> received(std::span<const std::uint8_t> message) override
    {
        std::vector<Bytes> out;
        m_upper.onBlock(kService, Bytes(message.begin(), message.end()), collector(out));
        return out;
    }

private:
    static sim::line::UpperPart::Send collector(std::vector<Bytes> &out)
    {
        return [&out](std::uint8_t, const sim::line::Bytes &block) { out.push_back(block); };
    }

    sim::line::UpperPart &m_upper;
};

} // namespace sim::isdn
