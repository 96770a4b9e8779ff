#pragma once
// Texts that several pages and transfers show for LCR data.

#include <array>
#include <cstdint>
#include <string>

namespace lcr {

// A provider's dialling code: "010", the two digits of the code's first byte and
// the high nibble of its second byte as a third digit when that nibble is a digit
// (0xD marks a two-digit code). 0x33 0xD0 gives "01033", 0x12 0x35 "010123".
std::string ProviderCodeText(std::uint8_t byte0, std::uint8_t byte1);

// A charge of three decimal nibbles, shown as a digit, a comma and two digits.
using ChargeDigits = std::array<std::uint8_t, 3>;
std::string ChargeText(const ChargeDigits &digits);
// 9, 9, 9 stands for "no charge given".
bool IsNoCharge(const ChargeDigits &digits);

// The two charges of a 3-byte cell of a charge block: set 0 is held by the
// cell's first three nibbles, set 1 by its last three.
ChargeDigits CellCharge(const std::uint8_t *cell, int set);

} // namespace lcr
