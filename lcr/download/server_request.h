#pragma once
// What the tariff loader asks the LCR data server for, and the number it dials.

#include <cstdint>
#include <string>
#include <vector>

namespace lcr {

class CTarifloadDoc;

// 01, the equipment's name (Windows-1252 bytes), DD, per selected provider record in list
// order its first code byte and the high half of the second with the preselected bit in
// bit 0 and flags bit 2 in bit 1, DD.
std::vector<std::uint8_t> BuildServerRequest(const CTarifloadDoc &doc, const std::string &equipmentName);

// The outside-line prefix directly before the server number when the PC hangs on the PABX.
std::string NumberToCall(const CTarifloadDoc &doc);

} // namespace lcr
