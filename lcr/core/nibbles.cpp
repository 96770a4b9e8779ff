#include "lcr/core/nibbles.h"

namespace lcr {

char DigitChar(std::uint8_t nibble) {
    return nibble < 10 ? char('0' + nibble) : char('A' + (nibble & 0x0F) - 10);
}

std::optional<std::uint8_t> NibbleReader::Next() {
    if (AtEnd())
        return std::nullopt;
    return NibbleAt(m_bytes, m_next++);
}

} // namespace lcr
