#pragma once
// The PABX's flash as a download fills it, read the simulator's own way: binary data
// frames in order, or the S2 records of text blocks (records may run across blocks).
// Erased flash is 0xFF.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sim::download {

class FlashImage {
public:
    static constexpr std::size_t kSize = 0x100000;

    FlashImage() : m_bytes(kSize, 0xFF) {}

    // STX ':' 00 00 length(2) data check ETX; false (and nothing written) when damaged.
    bool TakeBinaryFrame(const std::string &frame);
    // The text of one block; damaged records are named in `complaints`.
    void TakeText(std::string_view text, std::vector<std::string> &complaints);

    bool Full() const { return m_binaryOffset >= kSize; }
    // An S7, S8 or S9 record has come.
    bool EndSeen() const { return m_endSeen; }
    const std::vector<std::uint8_t> &Bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_binaryOffset = 0;
    std::string m_textCarry;
    bool m_endSeen = false;
};

// Writes the image whole or not at all (through a file beside it, renamed).
bool SaveFlashImage(const std::string &path, const std::vector<std::uint8_t> &image);

} // namespace sim::download
