#pragma once
// Whole configurations of a PABX, as the PABX sends them, for the firmware steps the simulator
// plays: a K53V (base board with two S0 and eight a/b ports, a 4 a/b module and a 1 S0 module)
// with its subscribers, lists, calendar, door contacts, numbers, speed dial, LCR data,
// phonebook, display texts and a call forwarding.

#include "sim/pabx/block_store.h"

#include <string_view>

namespace sim::pabx {

enum class Firmware {
    V420, // "V4.20": eight global blocks, PINs in records of their own, subscribers by entry
    V390, // "V3.90": below 4.00: six global blocks, the access PIN in block 2, subscribers by number
};

// Fills the store with every record of that firmware step's configuration.
void LoadGolden(BlockStore &store, Firmware firmware, std::string_view accessPin = "1234");

} // namespace sim::pabx
