#pragma once
// The exchange's control socket speaks in lines: one command in, one answer line out. A command
// is a word and "key=value" fields; numbers are decimal or 0x-hex.
//
//   call [controller=N] [cip=N] [called=DIGITS] [calling=DIGITS] [subaddress=XY] [far-end=NAME]
//       places a call to the PC              -> "ok plci=0x0101"
//   hang-up [plci=N] [reason=N]          the far end clears one call, or every call
//   fault far-end=NAME answer|busy|no-answer [reason=N] [hang-up-after=N]
//   refuse command=N info=N              requests of that command get that info (0: served again)
//
// Anything else gets "error <why>" and changes nothing.

#include "sim/isdn/exchange.h"

#include <string>
#include <string_view>

namespace sim::isdn {

std::string RunControlLine(std::string_view line, Exchange &exchange);

} // namespace sim::isdn
