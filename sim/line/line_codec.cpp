#include "sim/line/line_codec.h"

namespace sim::line {

// Run over bytes followed by their own check, high byte first, the result is 0; FrameReader tests
// frames that way. No bytes at all give 0xFFFF.
std::uint16_t crc16(const std::uint8_t *bytes, std::size_t count)
{
    std::uint16_t crc = 0xFFFF;
    for (std::size_t i = 0; i < count; ++i) {
        crc ^= static_cast<std::uint16_t>(bytes[i] << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? static_cast<std::uint16_t>((crc << 1) ^ 0x1021) : static_cast<std::uint16_t>(crc << 1);
    }
    return crc;
}

namespace {
void putCheck(Bytes &out, std::size_t from)
{
    std::uint16_t c = crc16(out.data() + from, out.size() - from);
    out.push_back(static_cast<std::uint8_t>(c >> 8));
    out.push_back(static_cast<std::uint8_t>(c));
}
} // namespace

Bytes encodeShort(std::uint8_t controlByte, std::uint8_t address)
{
    Bytes out{0x16, 0x16, controlByte, address};
    putCheck(out, 2);
    return out;
}

Bytes encodeS(std::uint8_t kind, bool pollFinal, std::uint8_t address, std::uint8_t nr)
{
    // Bit 0 set and bit 1 clear mark an S frame, and nr must be 0 to 7. RR with poll and nr 3
    // gives 0x01 | 0x10 | 0x60 = 0x71.
    return encodeShort(static_cast<std::uint8_t>(0x01 | kind | (pollFinal ? 0x10 : 0) | (nr << 5)), address);
}

Bytes encodeI(std::uint8_t address, std::uint8_t ns, std::uint8_t nr, const Bytes &data, bool badCheck)
{
    Bytes out{0x16, 0x16, static_cast<std::uint8_t>((nr << 5) | (ns << 1)), address,
              static_cast<std::uint8_t>(data.size() >> 8), static_cast<std::uint8_t>(data.size())};
    putCheck(out, 2);
    std::size_t dataAt = out.size();
    out.insert(out.end(), data.begin(), data.end());
    putCheck(out, dataAt);
    if (badCheck)
        out.back() ^= 0x5A;
    return out;
}

void FrameReader::push(const std::uint8_t *bytes, std::size_t count)
{
    m_buffer.insert(m_buffer.end(), bytes, bytes + count);
}

Bytes FrameReader::takeNoise()
{
    Bytes out;
    out.swap(m_noise);
    return out;
}

std::optional<Frame> FrameReader::next()
{
    for (;;) {
        // Hunt for the synchronisation pair; a last 0x16 may be the first half of one.
        std::size_t i = 0;
        while (i < m_buffer.size() &&
               !(m_buffer[i] == 0x16 && (i + 1 == m_buffer.size() || m_buffer[i + 1] == 0x16)))
            ++i;
        m_noise.insert(m_noise.end(), m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(i));
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(i));
        if (m_buffer.size() < 6)
            return std::nullopt;
        const std::uint8_t c = m_buffer[2];
        Frame f;
        f.control = c;
        f.address = m_buffer[3];
        if ((c & 1) != 0) {
            if (crc16(m_buffer.data() + 2, 4) != 0) {
                // Only the pair is dropped, not the whole supposed frame, since a real frame may
                // begin within these bytes.
                m_buffer.erase(m_buffer.begin(), m_buffer.begin() + 2);
                continue;
            }
            f.kind = (c & 3) == 1 ? Frame::S : Frame::U;
            f.nr = f.kind == Frame::S ? static_cast<std::uint8_t>(c >> 5) : 0;
            m_buffer.erase(m_buffer.begin(), m_buffer.begin() + 6);
            return f;
        }
        std::size_t length = static_cast<std::size_t>(m_buffer[4] << 8 | m_buffer[5]);
        if (m_buffer.size() < 8)
            return std::nullopt;
        // The header is checked before its length is used; otherwise a damaged length could keep
        // the reader waiting for thousands of bytes that never come.
        if (length > 2038 || crc16(m_buffer.data() + 2, 6) != 0) {
            m_buffer.erase(m_buffer.begin(), m_buffer.begin() + 2);
            continue;
        }
        // The ten bytes are the pair, four of header and two for each check.
        if (m_buffer.size() < length + 10)
            return std::nullopt;
        if (crc16(m_buffer.data() + 8, length + 2) != 0) {
            m_buffer.erase(m_buffer.begin(), m_buffer.begin() + 2);
            continue;
        }
        f.kind = Frame::I;
        f.ns = static_cast<std::uint8_t>((c >> 1) & 7);
        f.nr = static_cast<std::uint8_t>(c >> 5);
        f.data.assign(m_buffer.begin() + 8, m_buffer.begin() + 8 + static_cast<std::ptrdiff_t>(length));
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(length + 10));
        return f;
    }
}

} // namespace sim::line
