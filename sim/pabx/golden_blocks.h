#pragma once
// Hand-written blocks of a PABX's configuration, as the PABX sends them, for the firmware steps
// the simulator plays.

#include "sim/pabx/block_store.h"

#include <string_view>

namespace sim::pabx {

enum class Firmware {
    V420, // "V4.20": eight global blocks, PINs in their own blocks
    V390, // "V3.90": below 4.00
};

// Fills the store with the identity block and the PIN block of that firmware step.
void LoadGolden(BlockStore &store, Firmware firmware, std::string_view accessPin = "1234");

} // namespace sim::pabx
