/*
 * Converts a custom provider's charge data between its editable form, where charges are texts such
 * as "1,23", and the packed image of name, zero and block. Writing sizes the whole buffer first
 * and then packs nibbles into the block, with DigitsOf turning texts into digits. Reading checks
 * the length, unpacks into a local copy through CellCharge and TextOf, and hands that over at the
 * end. Both directions walk the cells hour by hour, three bytes at a time, so the two loops must
 * keep the same order.
 */
#include "lcr/pages/pcd_file.h"

#include <algorithm>

#include "lcr/core/lcr_image.h"
#include "lcr/core/lcr_texts.h"

namespace lcr {

namespace {

// A text of another form, the empty one included, becomes 9, 9, 9 and is thus stored as no charge
// instead of being reported. "0,12" gives {0, 1, 2}.
ChargeDigits DigitsOf(const std::string &charge) {
    if (charge.size() == 4 && charge[1] == ',') {
        const char d[3] = {charge[0], charge[2], charge[3]};
        if (std::all_of(d, d + 3, [](char c) { return c >= '0' && c <= '9'; }))
            return {std::uint8_t(d[0] - '0'), std::uint8_t(d[1] - '0'), std::uint8_t(d[2] - '0')};
    }
    return {9, 9, 9};
}

std::string TextOf(const ChargeDigits &digits) { return IsNoCharge(digits) ? std::string() : ChargeText(digits); }

// Packs two decimal digits into one byte: 47 becomes 0x47. Hundreds are dropped, so callers clamp
// to 0..99 first.
std::uint8_t Bcd(int value) { return std::uint8_t((value / 10 % 10) << 4 | value % 10); }

int Digit(char c) { return c - '0'; }

} // namespace

// The size test comes first because the digit check starts at the fourth character.
bool IsCompleteProviderCode(const std::string &code) {
    return (code.size() == 5 || code.size() == 6) && code.compare(0, 3, "010") == 0 &&
           std::all_of(code.begin() + 3, code.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Reads code[3] and code[4] unchecked, which is why the code must be complete. A zero byte inside
// the name would end the name early when the image is read back.
std::vector<std::uint8_t> WriteProviderChargeData(const ProviderChargeData &data, const ZoneBytes &zones,
                                                  bool secondSet) {
    std::vector<std::uint8_t> image(data.name.begin(), data.name.end());
    image.push_back(0);
    const std::size_t b = image.size();
    // The resize fills the block with zeros, so byte 0, which is not set below, stays 0. It may
    // also move the buffer, so the block pointer is taken afterwards.
    image.resize(b + kChargeBlockSize, 0);
    std::uint8_t *block = image.data() + b;
    const std::string &code = data.code;
    block[1] = std::uint8_t(Digit(code[3]) << 4 | Digit(code[4]));
    const std::uint8_t third = code.size() > 5 ? std::uint8_t(Digit(code[5])) : 0xD;
    // For "01013" with only info1074 set, byte 1 is 0x13 and this byte is 0xD5.
    block[2] = std::uint8_t(third << 4 | 0x1 | (data.info1075 ? 0x2 : 0) | (data.info1074 ? 0x4 : 0) |
                            (data.info1076 ? 0x8 : 0));
    const int value = std::clamp(data.value1015, 0, 999);
    // 385 is stored as 0x38, 0x50.
    block[3] = std::uint8_t((value / 100) << 4 | (value / 10 % 10));
    block[4] = std::uint8_t((value % 10) << 4);
    block[5] = Bcd(std::clamp(data.value1077, 0, 99));
    block[6] = Bcd(std::clamp(data.value1078, 0, 99));
    std::uint8_t *cell = block + kBlockCellsOffset;
    for (std::size_t h = 0; h < kBlockHours; ++h)
        for (std::size_t c = 0; c < kBlockColumns; ++c, cell += 3) {
            const ChargeDigits one = DigitsOf(data.first[h][c]);
            const ChargeDigits two = DigitsOf(secondSet ? data.second[h][c] : data.first[h][c]);
            // Two charges share three bytes: "1,23" and "0,45" become 0x12, 0x30, 0x45.
            cell[0] = std::uint8_t(one[0] << 4 | one[1]);
            cell[1] = std::uint8_t(one[2] << 4 | two[0]);
            cell[2] = std::uint8_t(two[1] << 4 | two[2]);
        }
    std::uint8_t *zone = block + kBlockZonesOffset;
    for (std::size_t i = 0; i < kZoneEntries; i += 2)
        zone[i / 2] = std::uint8_t((zones[i] & 0x0F) << 4 | (zones[i + 1] & 0x0F));
    return image;
}

bool ReadProviderChargeData(Bytes image, ProviderChargeData *data, ZoneBytes *zones) {
    const auto nul = std::find(image.begin(), image.end(), 0);
    if (nul == image.end())
        return false;
    const std::size_t nameLength = std::size_t(nul - image.begin());
    // Cannot wrap below zero, as the zero found above counts towards the size.
    if (image.size() - nameLength - 1 < kChargeBlockSize)
        return false;
    const std::uint8_t *block = image.data() + nameLength + 1;
    ProviderChargeData read;
    read.name.assign(image.begin(), nul);
    read.code = "010";
    read.code += DigitChar(block[1] >> 4);
    read.code += DigitChar(block[1] & 0x0F);
    // A nibble above 9, such as the 0xD written for a five-character code, adds no sixth
    // character.
    if ((block[2] >> 4) <= 9)
        read.code += DigitChar(block[2] >> 4);
    read.info1074 = block[2] & 0x4;
    read.info1075 = block[2] & 0x2;
    read.info1076 = block[2] & 0x8;
    read.value1015 = 100 * (block[3] >> 4) + 10 * (block[3] & 0x0F) + (block[4] >> 4);
    read.value1077 = 10 * (block[5] >> 4) + (block[5] & 0x0F);
    read.value1078 = 10 * (block[6] >> 4) + (block[6] & 0x0F);
    const std::uint8_t *cell = block + kBlockCellsOffset;
    for (std::size_t h = 0; h < kBlockHours; ++h)
        for (std::size_t c = 0; c < kBlockColumns; ++c, cell += 3) {
            read.first[h][c] = TextOf(CellCharge(cell, 0));
            read.second[h][c] = TextOf(CellCharge(cell, 1));
        }
    const Bytes zoneNibbles(block + kBlockZonesOffset, kChargeBlockSize - kBlockZonesOffset);
    for (std::size_t i = 0; i < kZoneEntries; ++i)
        (*zones)[i] = NibbleAt(zoneNibbles, i);
    *data = std::move(read);
    return true;
}

} // namespace lcr
