#pragma once
// The two calls the control program makes into the interface library: received
// blocks go into the service's shared receive queue, link events into the link state.

#include <cstdint>

namespace pabxlink {

enum LinkInfoKind : std::uint32_t {
    kLinkReleased = 0,
    kLinkUp = 1,
    kServiceAnswered = 17,  // ACK
    kNoService = 18,        // NACK
};

class LinkDriverCalls {
public:
    virtual ~LinkDriverCalls() = default;
    // VEMU2_CopyRecData: 1 stored, -1 refused.
    virtual int CopyRecData(std::uint32_t service, const std::uint8_t *bytes, std::uint32_t length) = 0;
    // VEMU2_LinkInfo: 1, or 0 for an unknown kind.
    virtual int LinkInfo(std::uint32_t kind) = 0;
};

} // namespace pabxlink
