#pragma once
// Message ids by name, equal in every process of the user's session and never equal
// for two names (names compare without regard to letter case):
//
//   static const platform::MessageId ctiEvent = platform::registerMessage("CTI_LayerII_Event");
//
// The ids come from kFirstRegisteredMessage..kLastRegisteredMessage; 0 when the
// session's table cannot be read or is full.

#include "platform/message.h"

#include <string_view>

namespace platform {

MessageId registerMessage(std::string_view name);

} // namespace platform
