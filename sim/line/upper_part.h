#pragma once
// What the simulated PABX does with the blocks that arrive over the link: a pluggable
// upper part. The echo part sends every block back on its service.

#include <cstdint>
#include <functional>

#include "sim/line/line_codec.h"

namespace sim::line {

class UpperPart {
public:
    using Send = std::function<void(std::uint8_t service, const Bytes &block)>;
    virtual ~UpperPart() = default;
    virtual void onLinkUp(const Send &) {}
    virtual void onBlock(std::uint8_t service, const Bytes &block, const Send &send) = 0;
    // How long the blocks just sent by onBlock are held back before they go on the line.
    virtual int replyDelayMs() const { return 0; }
};

class EchoPart : public UpperPart {
public:
    void onBlock(std::uint8_t service, const Bytes &block, const Send &send) override { send(service, block); }
};

} // namespace sim::line
