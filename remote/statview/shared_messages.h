#pragma once
// The five registered messages that the remote-service programs and the tariff
// loader share. Each is registered when the module loads, so every process knows
// its number before its first window exists; the numbers are equal in every
// process of the session.
//
//   if (m.id == statview::SharedMessages().capiNotification) ...

#include "platform/message.h"

namespace statview {

struct SharedMessageIds {
    platform::MessageId stateViewerNotification = 0; // "StateViewer notification"
    platform::MessageId capiTrigger = 0;             // "CAPI trigger"
    platform::MessageId capiNotification = 0;        // "CAPI notification"
    platform::MessageId pabxServiceNotification = 0; // "PABX service notification"
    platform::MessageId zynServiceNotification = 0;  // "ZYN service notification"
};

const SharedMessageIds &SharedMessages();

} // namespace statview
