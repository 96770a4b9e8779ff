#include "lcr/core/lcr_texts.h"

#include "lcr/core/nibbles.h"

namespace lcr {

std::string ProviderCodeText(std::uint8_t byte0, std::uint8_t byte1) {
    std::string text = "010";
    text += DigitChar(byte0 >> 4);
    text += DigitChar(byte0 & 0x0F);
    const std::uint8_t third = byte1 >> 4;
    if (third <= 9)
        text += DigitChar(third);
    return text;
}

std::string ChargeText(const ChargeDigits &digits) {
    std::string text;
    text += DigitChar(digits[0]);
    text += ',';
    text += DigitChar(digits[1]);
    text += DigitChar(digits[2]);
    return text;
}

bool IsNoCharge(const ChargeDigits &digits) { return digits[0] == 9 && digits[1] == 9 && digits[2] == 9; }

ChargeDigits CellCharge(const std::uint8_t *cell, int set) {
    const Bytes bytes(cell, 3);
    const std::size_t first = set == 0 ? 0 : 3;
    return {NibbleAt(bytes, first), NibbleAt(bytes, first + 1), NibbleAt(bytes, first + 2)};
}

} // namespace lcr
