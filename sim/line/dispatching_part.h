#pragma once
// The link's upper part of a PABX with several services: each block goes to the part registered
// for its service id (0x40 configuration, 0x42 LCR, 0x30 charges); a block for a service nobody
// registered is logged and dropped.

#include <cstdio>
#include <functional>
#include <map>

#include "sim/line/upper_part.h"

namespace sim::line {

class DispatchingPart : public UpperPart {
public:
    void Register(std::uint8_t service, UpperPart &part) { m_parts[service] = &part; }

    void onLinkUp(const Send &send) override
    {
        for (auto &[service, part] : m_parts)
            part->onLinkUp(send);
    }

    void onBlock(std::uint8_t service, const Bytes &block, const Send &send) override
    {
        auto it = m_parts.find(service);
        if (it == m_parts.end()) {
            m_last = nullptr;
            ++m_dropped;
            if (onDropped)
                onDropped(service, block);
            return;
        }
        m_last = it->second;
        it->second->onBlock(service, block, send);
    }

    int replyDelayMs() const override { return m_last ? m_last->replyDelayMs() : 0; }

    std::size_t Dropped() const { return m_dropped; }
    // Told of each dropped block; by default it goes to stderr.
    std::function<void(std::uint8_t service, const Bytes &block)> onDropped = [](std::uint8_t service,
                                                                                 const Bytes &block) {
        std::fprintf(stderr, "pabxsim: dropped a block of %zu bytes for service 0x%02X\n", block.size(),
                     unsigned(service));
    };

private:
    std::map<std::uint8_t, UpperPart *> m_parts;
    UpperPart *m_last = nullptr;
    std::size_t m_dropped = 0;
};

} // namespace sim::line
