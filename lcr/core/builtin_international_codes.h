#pragma once
// The international dialling codes the program knows without any LCR table: the
// rows of the custom provider's zone assignment, and the meaning of the zone
// nibbles of a custom provider's charge block (nibble i is code i's zone). The
// table has the form of the image's international section (international_codes.h).

#include "lcr/core/nibbles.h"

namespace lcr {

Bytes BuiltInInternationalCodeTable();

} // namespace lcr
