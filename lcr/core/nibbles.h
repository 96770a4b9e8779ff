#pragma once
// The LCR data packs decimal digits and marks into nibbles, high nibble first.
// Every walk over such data goes through NibbleReader, which never reads past
// the bytes it was given: the data comes from a remote server or a file.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace lcr {

using Bytes = std::span<const std::uint8_t>;

// Nibble `index` of the bytes (0 is the high nibble of byte 0).
inline std::uint8_t NibbleAt(Bytes bytes, std::size_t index) {
    const std::uint8_t b = bytes[index / 2];
    return index % 2 == 0 ? std::uint8_t(b >> 4) : std::uint8_t(b & 0x0F);
}

// '0'..'9' for a digit; the tables hold nothing else where a digit is due, but a
// damaged one shows its nibble as a hexadecimal letter rather than a stray sign.
char DigitChar(std::uint8_t nibble);

class NibbleReader {
public:
    explicit NibbleReader(Bytes bytes, std::size_t firstNibble = 0)
        : m_bytes(bytes), m_next(firstNibble) {}

    bool AtEnd() const { return m_next >= m_bytes.size() * 2; }
    // The next nibble, or nothing at the end of the bytes.
    std::optional<std::uint8_t> Next();
    // Index of the next nibble.
    std::size_t Position() const { return m_next; }
    // Number of bytes up to and including the one that holds the nibble read last.
    std::size_t BytesThroughLast() const { return (m_next + 1) / 2; }

private:
    Bytes m_bytes;
    std::size_t m_next;
};

} // namespace lcr
