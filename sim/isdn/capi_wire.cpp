/*
 * Turns the byte stream of a connection into CAPI messages and back. Incoming bytes go through
 * FrameReader to whole bodies, parseBody splits each into header, parameters and data, and
 * ParamReader walks the parameters. Outgoing messages take the reverse path through ParamWriter,
 * encodeBody and frame. The frame length is big-endian, while everything inside the body is
 * little-endian.
 */
#include "sim/isdn/capi_wire.h"

namespace sim::isdn {

namespace {
constexpr std::size_t HeaderSize = 8;
constexpr std::size_t MaxBody = 4096;
}

std::optional<CapiMessage> parseBody(std::span<const std::uint8_t> body) {
    if (body.size() < HeaderSize) return std::nullopt;
    std::size_t length = body[0] | (body[1] << 8);
    CapiMessage m;
    m.applId = body[2] | (body[3] << 8);
    m.command = body[4];
    m.subcommand = body[5];
    m.number = body[6] | (body[7] << 8);
    // The library's own commands carry a length field of 0: the frame says it all.
    if (m.subcommand == sub::Rcapi) length = body.size();
    // The length covers header and parameters, and what lies behind it is data: a 20-byte body
    // with length 12 gives 4 bytes of parameters and 8 of data.
    if (length < HeaderSize || length > body.size()) return std::nullopt;
    m.params.assign(body.begin() + HeaderSize, body.begin() + length);
    m.data.assign(body.begin() + length, body.end());
    return m;
}

Bytes encodeBody(const CapiMessage &m) {
    // The data is left out of the length, which is how parseBody finds where it begins.
    const std::size_t length = HeaderSize + m.params.size();
    Bytes body = {std::uint8_t(length), std::uint8_t(length >> 8), std::uint8_t(m.applId),
                  std::uint8_t(m.applId >> 8), m.command, m.subcommand, std::uint8_t(m.number),
                  std::uint8_t(m.number >> 8)};
    body.insert(body.end(), m.params.begin(), m.params.end());
    body.insert(body.end(), m.data.begin(), m.data.end());
    return body;
}

Bytes frame(std::span<const std::uint8_t> body) {
    // The length counts its own two bytes, so a 3-byte body goes out behind 00 05.
    const std::size_t length = body.size() + 2;
    Bytes out = {std::uint8_t(length >> 8), std::uint8_t(length)};
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

void FrameReader::append(std::span<const std::uint8_t> bytes) {
    m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
}

// Hands out one body per call, so call it until it returns null; a frame still incomplete stays
// buffered for the next append.
std::optional<Bytes> FrameReader::next() {
    if (m_broken || m_buffer.size() < 2) return std::nullopt;
    const std::size_t length = (m_buffer[0] << 8) | m_buffer[1];
    // Testing for less than 2 first keeps length - 2 from wrapping around.
    if (length < 2 || length - 2 > MaxBody) {
        m_broken = true;
        return std::nullopt;
    }
    if (m_buffer.size() < length) return std::nullopt;
    Bytes body(m_buffer.begin() + 2, m_buffer.begin() + length);
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + length);
    return body;
}

bool ParamReader::take(std::size_t n) {
    // m_pos never passes the end, so the subtraction cannot wrap, whereas m_pos + n could for a
    // huge n.
    if (!m_ok || m_bytes.size() - m_pos < n) {
        m_ok = false;
        return false;
    }
    return true;
}

std::uint8_t ParamReader::u8() {
    if (!take(1)) return 0;
    return m_bytes[m_pos++];
}

std::uint16_t ParamReader::u16() {
    if (!take(2)) return 0;
    std::uint16_t v = m_bytes[m_pos] | (m_bytes[m_pos + 1] << 8);
    m_pos += 2;
    return v;
}

std::uint32_t ParamReader::u32() {
    // The low half is read in a statement of its own because the operands of | have no fixed order
    // of evaluation.
    std::uint32_t low = u16();
    return low | (std::uint32_t(u16()) << 16);
}

std::uint64_t ParamReader::u64() {
    std::uint64_t low = u32();
    return low | (std::uint64_t(u32()) << 32);
}

Bytes ParamReader::structure() {
    std::size_t length = u8();
    // FF announces a 16-bit length: FF 2C 01 stands for 300 bytes of content.
    if (length == 0xFF) length = u16();
    if (!take(length)) return {};
    Bytes content(m_bytes.begin() + m_pos, m_bytes.begin() + m_pos + length);
    m_pos += length;
    return content;
}

ParamWriter &ParamWriter::u8(std::uint8_t v) {
    m_bytes.push_back(v);
    return *this;
}

ParamWriter &ParamWriter::u16(std::uint16_t v) { return u8(v & 0xFF).u8(v >> 8); }
ParamWriter &ParamWriter::u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
ParamWriter &ParamWriter::u64(std::uint64_t v) { return u32(std::uint32_t(v)).u32(std::uint32_t(v >> 32)); }

ParamWriter &ParamWriter::structure(std::span<const std::uint8_t> content) {
    // Content of exactly 255 bytes needs the long form, since a single FF is the marker.
    if (content.size() < 0xFF) {
        u8(std::uint8_t(content.size()));
    } else {
        u8(0xFF).u16(std::uint16_t(content.size()));
    }
    return bytes(content);
}

ParamWriter &ParamWriter::bytes(std::span<const std::uint8_t> raw) {
    m_bytes.insert(m_bytes.end(), raw.begin(), raw.end());
    return *this;
}

} // namespace sim::isdn
