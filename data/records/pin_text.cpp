#include "data/records/pin_text.h"

#include <cstdint>

namespace records {

namespace {

// The mark of the document form, and the pattern the digits are mixed with. The
// pattern is no key: the form only keeps the PIN from being read at a glance.
constexpr const char *kMark = "#P1#";
constexpr std::uint8_t kPattern[] = {0x5A, 0x3C, 0x71, 0x0F, 0x66, 0x29, 0x48, 0x13, 0x7E, 0x25, 0x54, 0x6B};
constexpr char kHex[] = "0123456789ABCDEF";

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::string EncodePinText(const std::string &pin)
{
    std::string text = kMark;
    for (std::size_t i = 0; i < pin.size() && i < sizeof kPattern; ++i) {
        const auto mixed = static_cast<std::uint8_t>(static_cast<std::uint8_t>(pin[i]) ^ kPattern[i]);
        text += kHex[mixed >> 4];
        text += kHex[mixed & 0x0F];
    }
    return text;
}

std::string DecodePinText(const std::string &text)
{
    const std::string mark = kMark;
    if (text.compare(0, mark.size(), mark) != 0)
        return text;
    const std::string digits = text.substr(mark.size());
    if (digits.size() % 2 != 0 || digits.size() / 2 > sizeof kPattern)
        return {};
    std::string pin;
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const int high = HexValue(digits[i]), low = HexValue(digits[i + 1]);
        if (high < 0 || low < 0)
            return {};
        pin += static_cast<char>(((high << 4) | low) ^ kPattern[i / 2]);
    }
    return pin;
}

} // namespace records
