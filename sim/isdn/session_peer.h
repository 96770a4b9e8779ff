#pragma once
// One ISDN call's connection to the PABX's session side: the B channel's messages (layer-3
// header removed) go to a session core of its own, over the parts the PABX shares between calls.

#include "sim/isdn/far_end.h"
#include "sim/pabx/session_core.h"

#include <memory>

namespace sim::isdn {

class SessionPeer : public B3Peer {
public:
    explicit SessionPeer(std::unique_ptr<sim::pabx::SessionCore> core) : m_core(std::move(core)) {}

    std::vector<Bytes> received(std::span<const std::uint8_t> message) override
    {
        std::vector<Bytes> out;
        for (auto &reply : m_core->Received(sim::pabx::Bytes(message.begin(), message.end())))
            out.emplace_back(reply.begin(), reply.end());
        return out;
    }

    sim::pabx::SessionCore &core() { return *m_core; }

private:
    std::unique_ptr<sim::pabx::SessionCore> m_core;
};

} // namespace sim::isdn
