/*
 * Turns bytes into hex text and back; both directions use two digits per byte with no separator,
 * so the output of one is valid input for the other.
 */
#include "testing/hex_text.h"

#include <cstdio>

namespace test_support {

std::string HexText(std::span<const std::uint8_t> bytes)
{
    std::string text;
    // Two digits and the terminating zero that snprintf writes.
    char pair[3];
    for (std::uint8_t b : bytes) {
        std::snprintf(pair, sizeof pair, "%02X", b);
        text += pair;
    }
    return text;
}

std::vector<std::uint8_t> BytesFromHex(const std::string &text)
{
    std::vector<std::uint8_t> bytes;
    // For "0AF" the loop takes "0A" as 10 and stops, since index 3 is past the end. A pair such as
    // "zz" makes std::stoul throw.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
    return bytes;
}

} // namespace test_support
