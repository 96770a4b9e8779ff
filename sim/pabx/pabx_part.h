#pragma once
// The PABX side behind the link line: the session core over a block store, as the line's
// upper part for the configuration service.

#include "sim/line/upper_part.h"
#include "sim/pabx/session_core.h"

namespace sim::pabx {

class PabxPart : public sim::line::UpperPart {
public:
    explicit PabxPart(SessionCore &core) : m_core(core) {}
    void onBlock(std::uint8_t service, const sim::line::Bytes &block, const Send &send) override
    {
        for (const Bytes &reply : m_core.Received(Bytes(block.begin(), block.end())))
            send(service, sim::line::Bytes(reply.begin(), reply.end()));
    }
    int replyDelayMs() const override { return m_core.ReplyDelayMs(); }

private:
    SessionCore &m_core;
};

} // namespace sim::pabx
