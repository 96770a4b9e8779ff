/*
 * Builds the flash contents from either form of download data and writes them to a file. Binary
 * frames fill the image one after another from a running offset, while text is collected until a
 * CR completes a record, whose own address says where its bytes go. Both fill the same array and
 * drop what lies beyond its end.
 */
#include "sim/download/flash_image.h"

#include <cstdio>
#include <fstream>

namespace sim::download {

namespace {

const char ETX = 3;

int Hex(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

int HexByte(std::string_view s, std::size_t at)
{
    if (at + 1 >= s.size()) return -1;
    const int h = Hex(s[at]), l = Hex(s[at + 1]);
    return h < 0 || l < 0 ? -1 : h * 16 + l;
}

} // namespace

bool FlashImage::TakeBinaryFrame(const std::string &frame)
{
    if (frame.size() < 8)
        return false;
    const std::size_t n = frame.size() - 8;
    // The sum covers everything before the check byte, STX included. For a sum of 0x1234 the check
    // byte must be 0xFF - 0x34 = 0xCB. Nothing is stored until all checks have passed.
    unsigned sum = 0;
    for (std::size_t i = 0; i < frame.size() - 2; ++i)
        sum += static_cast<unsigned char>(frame[i]);
    if (frame[2] != 0 || frame[3] != 0 || frame.back() != ETX ||
        static_cast<unsigned char>(frame[frame.size() - 2]) != ((0xFF - sum) & 0xFF))
        return false;
    for (std::size_t i = 0; i < n && m_binaryOffset < kSize; ++i)
        m_bytes[m_binaryOffset++] = static_cast<std::uint8_t>(frame[6 + i]);
    return true;
}

void FlashImage::TakeText(std::string_view text, std::vector<std::string> &complaints)
{
    // A record may be spread over several blocks, so the piece after the last CR is kept for the
    // next call.
    m_textCarry += text;
    std::size_t start = 0;
    for (std::size_t cr; (cr = m_textCarry.find('\r', start)) != std::string::npos; start = cr + 1) {
        const std::string_view record = std::string_view(m_textCarry).substr(start, cr - start);
        if (record.starts_with("S7") || record.starts_with("S8") || record.starts_with("S9"))
            m_endSeen = true;
        if (!record.starts_with("S2"))
            continue;
        const int count = HexByte(record, 2);
        // The count covers 3 address bytes, the data and a check byte: a count of 20 means 16 data
        // bytes and 44 characters. Unreadable digits give -1 and fail here too.
        if (count < 4 || record.size() < 4 + 2u * count) {
            complaints.push_back("text record damaged: " + std::string(record));
            continue;
        }
        const long address = HexByte(record, 4) << 16 | HexByte(record, 6) << 8 | HexByte(record, 8);
        for (int i = 0; i < count - 4; ++i)
            if (address + i < static_cast<long>(kSize))
                m_bytes[address + i] = static_cast<std::uint8_t>(HexByte(record, 10 + 2 * i));
    }
    m_textCarry.erase(0, start);
}

bool SaveFlashImage(const std::string &path, const std::vector<std::uint8_t> &image)
{
    const std::string temporary = path + ".tmp";
    {
        // The inner block closes the file before the rename, which puts the finished image in
        // place in one step. A failed write leaves an earlier image untouched.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(image.data()), static_cast<std::streamsize>(image.size()));
        if (!out.flush())
            return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

} // namespace sim::download
