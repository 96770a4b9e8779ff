#pragma once
// Provider Charge Data, the "*.pcd" file of a custom provider and the data the
// document keeps for one: the provider's name, a zero, then one charge block.
//
//   byte 1       code characters 4 and 5 ("010" + two or three digits)
//   byte 2       high nibble: character 6, or 0xD for a five-character code;
//                low nibble: 1, plus the info bits 0x2, 0x4, 0x8
//   bytes 3, 4   the three digits of one value (the low nibble of byte 4 is 0)
//   bytes 5, 6   two values of two digits
//   7..1230      24 hours x 17 zones, 3 bytes a cell: the first charge set's
//                charge, then the second set's; 9, 9, 9 is no charge
//   1231..1380   300 zone nibbles, one per built-in international code; 0xD none
//
// Bytes behind the block are ignored.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lcr/core/nibbles.h"

namespace lcr {

inline constexpr int kChargeZones = 17;
inline constexpr std::size_t kZoneEntries = 300;
inline constexpr std::uint8_t kNoZone = 0xD;

// A charge as the tables show it: "d,dd", or empty for none.
using ChargeGrid = std::array<std::array<std::string, kChargeZones>, 24>;
using ZoneBytes = std::array<std::uint8_t, kZoneEntries>;

struct ProviderChargeData {
    std::string name;         // Windows-1252 bytes
    std::string code = "010"; // "010" and two or three digits
    bool info1074 = false;    // info bit 0x4
    bool info1075 = false;    // info bit 0x2
    bool info1076 = false;    // info bit 0x8
    int value1015 = 0;        // 0..999
    int value1077 = 0;        // 0..99
    int value1078 = 0;        // 0..99
    ChargeGrid first, second;
    bool operator==(const ProviderChargeData &) const = default;
};

// True for "010" followed by two or three digits.
bool IsCompleteProviderCode(const std::string &code);

// The data's image; without a second set of its own each cell holds its first
// charge twice. The code must be complete.
std::vector<std::uint8_t> WriteProviderChargeData(const ProviderChargeData &data, const ZoneBytes &zones,
                                                  bool secondSet);

// Reads an image: nothing when it is shorter than a name, its zero and a block,
// or has no zero; *data and *zones then stay as they were.
bool ReadProviderChargeData(Bytes image, ProviderChargeData *data, ZoneBytes *zones);

} // namespace lcr
