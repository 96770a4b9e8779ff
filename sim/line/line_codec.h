#pragma once
// The simulator's own coding of link frames: written from the frame layout alone and
// kept apart from the product's classes, so that each checks the other.

#include <cstdint>
#include <optional>
#include <vector>

namespace sim::line {

using Bytes = std::vector<std::uint8_t>;

// CRC-16/CCITT-FALSE, bit by bit.
std::uint16_t crc16(const std::uint8_t *bytes, std::size_t count);

struct Frame {
    enum Kind { I, S, U } kind = U;
    std::uint8_t control = 0;
    std::uint8_t address = 0;
    std::uint8_t ns = 0;  // I frames
    std::uint8_t nr = 0;  // I and S frames
    Bytes data;           // I frames

    bool poll() const { return (control & 0x10) != 0; }
    std::uint8_t sKind() const { return control & 0x0C; }  // 0 RR, 4 RNR, 8 REJ
};

namespace control {
constexpr std::uint8_t kUStart = 0x3F, kUUA = 0x73, kUDisc = 0x53, kUDM = 0x0F, kUFrmr = 0x83;
constexpr std::uint8_t kRR = 0x01, kRNR = 0x05, kREJ = 0x09, kPF = 0x10;
} // namespace control

Bytes encodeShort(std::uint8_t control, std::uint8_t address);
Bytes encodeS(std::uint8_t kind, bool pollFinal, std::uint8_t address, std::uint8_t nr);
// badCheck spoils the data check, as a line fault would.
Bytes encodeI(std::uint8_t address, std::uint8_t ns, std::uint8_t nr, const Bytes &data, bool badCheck = false);

// Collects received bytes and hands out intact frames; damaged ones are skipped.
class FrameReader {
public:
    void push(const std::uint8_t *bytes, std::size_t count);
    std::optional<Frame> next();
    // The bytes passed over while hunting for a frame, oldest first, since the last call.
    Bytes takeNoise();
    void clear()
    {
        m_buffer.clear();
        m_noise.clear();
    }

private:
    Bytes m_buffer;
    Bytes m_noise;
};

} // namespace sim::line
