#pragma once
// What a service layer needs of the service kind (the service master) that serves
// it: the kind's name and codes, whether it takes a routed call, a client for the
// call, and the window that hears when a service ends. The service master builds
// on this.

#include "platform/message.h"

#include <cstdint>
#include <string>

namespace pabxsvc {

class CAppChain;
class CLayer6;

class ServiceKind {
public:
    virtual ~ServiceKind() = default;
    virtual std::string Name() const = 0;           // UTF-8, for the state list and traces
    virtual std::uint16_t UserId() const = 0;       // the session's user id of the kind
    // The kind's calling subaddress for outgoing connections, or none.
    virtual const std::uint8_t *CallingSubaddress() const = 0;
    virtual platform::Handle Window() const = 0;    // gets SVC_DISCONNECT when a service ends
    // 0 when the kind takes the call.
    virtual int CheckCallAcceptance(const std::string &called, const std::string &calling,
                                    std::uint32_t serviceCode) = 0;
    // Finds or starts a client for the service layer: 0 told a registered one, 17
    // started one, 33 starting failed; the registration in *registration.
    virtual int Establish(CLayer6 *layer, CAppChain **registration) = 0;
};

} // namespace pabxsvc
