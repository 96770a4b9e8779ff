#pragma once
// Pairs of hexadecimal digits, the bytes of S-record text.

#include "platform/text.h"

namespace download {

inline bool IsHexPair(char high, char low)
{
    return platform::hexDigitValue(high) >= 0 && platform::hexDigitValue(low) >= 0;
}

// The byte of a pair that IsHexPair accepts.
inline std::uint8_t HexPairValue(char high, char low)
{
    return static_cast<std::uint8_t>(platform::hexDigitValue(high) << 4 | platform::hexDigitValue(low));
}

} // namespace download
