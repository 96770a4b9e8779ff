#pragma once
// Comline's settings dialog: the port and the line of one settings name, written back on OK.
// 1 OK, 0 cancelled, -1 without a running Qt application.

#include "platform/message.h"

#include <string>

namespace comline {

int RunComlineDialog(platform::Handle owner, const std::string &settingsName);

} // namespace comline
