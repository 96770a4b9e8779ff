#pragma once
// CAPI 2.0 messages as the CAPI bottom layer sends and receives them, coded from
// the published layouts: an 8-byte header (total length, application id,
// command, subcommand, message number), then the parameters, all little-endian.
// Structures are a length byte and their content. Sans-IO: bytes in, bytes out.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace protocol::capi {

namespace command {
inline constexpr std::uint8_t Alert = 0x01, Connect = 0x02, ConnectActive = 0x03, Disconnect = 0x04,
                              Listen = 0x05, Info = 0x08, SelectBProtocol = 0x41, Facility = 0x80,
                              ConnectB3 = 0x82, ConnectB3Active = 0x83, DisconnectB3 = 0x84,
                              DataB3 = 0x86, ResetB3 = 0x87, ConnectB3T90Active = 0x88,
                              Manufacturer = 0xFF;
}
namespace subcommand {
inline constexpr std::uint8_t Req = 0x80, Conf = 0x81, Ind = 0x82, Resp = 0x83;
}

inline constexpr std::size_t HeaderSize = 8;
inline constexpr std::size_t DataB3ReqSize = 30;  // with the 64-bit data pointer

// Builds one message into a caller's buffer; the length field is filled in by
// Finish. Writes past the buffer are refused (Finish then returns 0).
class MessageWriter {
public:
    MessageWriter(std::span<std::uint8_t> buffer, std::uint16_t applId, std::uint8_t command,
                  std::uint8_t subcommand, std::uint16_t number);
    MessageWriter &U8(std::uint8_t v);
    MessageWriter &U16(std::uint16_t v);
    MessageWriter &U32(std::uint32_t v);
    MessageWriter &U64(std::uint64_t v);
    MessageWriter &Struct(std::span<const std::uint8_t> content);
    MessageWriter &EmptyStruct() { return U8(0); }
    // The total length, or 0 when the message did not fit.
    std::size_t Finish();

private:
    std::span<std::uint8_t> m_buffer;
    std::size_t m_pos = 0;
    bool m_overflow = false;
};

// The parameters of CONNECT_REQ that vary. The texts are the digits or
// characters only; the coding adds the type octets.
struct ConnectParameters {
    std::uint32_t controller = 1;
    std::uint16_t cip = 0;
    std::string_view calledNumber;
    std::string_view callingNumber;
    std::string_view calledSubaddress;
    std::string_view callingSubaddress;
};

// CONNECT_REQ: called number [len][80][digits], calling number [len][00][80]
// [digits] (none: the empty structure), called subaddress [len][80][chars],
// calling subaddress [len][A0][D0][chars], the B protocol (0/0/0 for the CIP
// values 0, 2 and 3, else 1/1/0, no configurations), and empty BC, LLC, HLC and
// additional information.
std::size_t CodeConnectReq(std::span<std::uint8_t> buffer, std::uint16_t applId, std::uint16_t number,
                           const ConnectParameters &p);

// Bounded little-endian reads of a received message from a position on. Once a
// read runs past the end, ok() is false and every later read yields 0 or an empty
// structure, so a short or damaged message never reads past its bytes.
class ParamReader {
public:
    ParamReader(std::span<const std::uint8_t> bytes, std::size_t pos) : m_bytes(bytes), m_pos(pos) {}
    std::uint8_t U8();
    std::uint16_t U16();
    std::uint32_t U32();
    std::uint64_t U64();
    // A structure's content (without its length byte; the FF escape with its
    // 16-bit length understood).
    std::span<const std::uint8_t> Struct();
    bool ok() const { return m_ok; }

private:
    std::span<const std::uint8_t> Take(std::size_t count);

    std::span<const std::uint8_t> m_bytes;
    std::size_t m_pos;
    bool m_ok = true;
};

// A received message, with the fields the layer uses, read with bounds.
struct ReceivedMessage {
    std::uint16_t length = 0;
    std::uint16_t applId = 0;
    std::uint8_t command = 0;
    std::uint8_t subcommand = 0;
    std::uint16_t number = 0;
    std::uint32_t address = 0;  // controller, PLCI or NCCI
    std::uint16_t info = 0;     // CONF messages
    std::uint16_t reason = 0;   // DISCONNECT_IND, DISCONNECT_B3_IND
    std::uint16_t dataLength = 0;
    std::uint16_t dataHandle = 0;
};

// Null when the message is shorter than its header, its length field does not
// match, or the parameters the layer reads run past its end.
std::optional<ReceivedMessage> ParseMessage(std::span<const std::uint8_t> bytes);

// "CONNECT_B3_ACTIVE_IND" and the like; null for a pair that CAPI 2.0 does not
// define.
const char *MessageName(std::uint8_t command, std::uint8_t subcommand);

} // namespace protocol::capi
