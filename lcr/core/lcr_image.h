#pragma once
// The LCR table image: the one block that carries the tariff data.
//
//   byte 0              carried unchanged
//   12 x k              providers: code (2 bytes), name (10)
//   0xDD                end of the providers, at offset 1 + 12k
//   international       lead byte, codes by length (see international_codes.h)
//   fixed numbers       lead byte, nibbles through a 0xD nibble
//   zones               lead byte, nibbles through a 0xD nibble; two 0xB, ten 0xA
//   1381 x n            one charge block per provider with charges
//
// Each section but the providers begins right behind the byte that holds the
// previous section's 0xD. One walker finds them all, for the check and for the
// document's take-apart alike.

#include <cstddef>
#include <cstdint>

#include "lcr/core/nibbles.h"

namespace lcr {

constexpr std::size_t kImageProviderSize = 12;
constexpr std::uint8_t kImageProviderEnd = 0xDD;
constexpr std::size_t kChargeBlockSize = 1381;
constexpr std::size_t kMaxInternationalCodes = 300;
// Spare bytes behind the last whole charge block that an image may carry.
constexpr std::size_t kMaxSpareChargeBytes = 3;

// Charge block layout.
constexpr std::size_t kBlockCodeOffset = 1;     // 2 bytes, as a provider record's code
constexpr std::size_t kBlockCellsOffset = 7;    // 24 hours x 17 zones x 3 bytes
constexpr std::size_t kBlockZonesOffset = 1231; // 300 zone nibbles, one per international index
constexpr std::size_t kBlockHours = 24;
constexpr std::size_t kBlockColumns = 17;

enum class LcrImageSection { None, ProviderList, InternationalNumbers, FixNumbers, Zones, ChargeBlocks };

struct LcrImageLayout {
    LcrImageSection error = LcrImageSection::None; // the section that refuses the image
    std::size_t providerEnd = 0;                   // offset of the 0xDD
    std::size_t international = 0, internationalLength = 0, internationalCodes = 0;
    std::size_t fixNumbers = 0, fixNumbersLength = 0;
    std::size_t zones = 0, zonesLength = 0;
    std::size_t chargeBlocks = 0;  // offset of the first charge block
    std::size_t blockCount = 0;
    std::size_t spareBytes = 0;    // behind the last whole block

    bool valid() const { return error == LcrImageSection::None; }
    std::size_t providers() const { return providerEnd / kImageProviderSize; }
    // The image's length without its spare bytes.
    std::size_t usedLength() const { return chargeBlocks + blockCount * kChargeBlockSize; }
};

LcrImageLayout WalkLcrImage(Bytes image);

// The masked provider code of a charge block.
std::uint16_t ChargeBlockCode(const std::uint8_t *block);

// The trace text that names a refusing section.
const char *SectionErrorText(LcrImageSection section);

} // namespace lcr
