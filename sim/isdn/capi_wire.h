#pragma once
// The exchange's own, deliberately plain coding of the remote-CAPI wire: the
// 16-bit big-endian frame length, the 8-byte CAPI message header and a bounded
// reader and writer for the little-endian parameters. It shares nothing with the
// product's CAPI code, so that each checks the other.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace sim::isdn {

using Bytes = std::vector<std::uint8_t>;

// Command and subcommand bytes.
namespace cmd {
inline constexpr std::uint8_t Alert = 0x01, Connect = 0x02, ConnectActive = 0x03, Disconnect = 0x04,
                              Listen = 0x05, Info = 0x08, SelectBProtocol = 0x41, Facility = 0x80,
                              ConnectB3 = 0x82, ConnectB3Active = 0x83, DisconnectB3 = 0x84,
                              DataB3 = 0x86, ResetB3 = 0x87, Register = 0xF2, GetProfile = 0xE0,
                              GetManufacturer = 0xFA, GetVersion = 0xFC, GetSerialNumber = 0xFE;
}
namespace sub {
inline constexpr std::uint8_t Req = 0x80, Conf = 0x81, Ind = 0x82, Resp = 0x83, Rcapi = 0xFF;
}

struct CapiMessage {
    std::uint16_t applId = 0;
    std::uint8_t command = 0;
    std::uint8_t subcommand = 0;
    std::uint16_t number = 0;
    Bytes params;  // everything after the header, up to the message's own length
    Bytes data;    // B3 data that follows a DATA_B3 message in its frame
};

// Splits a frame body into message and trailing data. Null when the body is
// shorter than a header or its length field does not fit.
std::optional<CapiMessage> parseBody(std::span<const std::uint8_t> body);
// Header (with the length field filled in), parameters, then the data.
Bytes encodeBody(const CapiMessage &message);
// The length word in front of the body.
Bytes frame(std::span<const std::uint8_t> body);

// Collects the byte stream of one connection and hands out whole frame bodies.
class FrameReader {
public:
    void append(std::span<const std::uint8_t> bytes);
    std::optional<Bytes> next();
    // A length word below 2 or above the library's 4096-byte limit: the stream
    // cannot be resynchronised.
    bool broken() const { return m_broken; }

private:
    Bytes m_buffer;
    bool m_broken = false;
};

// Bounded little-endian reads; once a read runs past the end, ok() is false and
// every later read yields 0 or empty.
class ParamReader {
public:
    explicit ParamReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u32();
    std::uint64_t u64();
    Bytes structure();  // CAPI struct: length byte (or FF + u16), then the content
    bool ok() const { return m_ok; }
    std::size_t remaining() const { return m_ok ? m_bytes.size() - m_pos : 0; }

private:
    bool take(std::size_t n);
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_pos = 0;
    bool m_ok = true;
};

class ParamWriter {
public:
    ParamWriter &u8(std::uint8_t v);
    ParamWriter &u16(std::uint16_t v);
    ParamWriter &u32(std::uint32_t v);
    ParamWriter &u64(std::uint64_t v);
    ParamWriter &structure(std::span<const std::uint8_t> content);
    ParamWriter &bytes(std::span<const std::uint8_t> raw);
    Bytes take() { return std::move(m_bytes); }

private:
    Bytes m_bytes;
};

} // namespace sim::isdn
