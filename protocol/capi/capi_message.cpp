/*
 * Codes CAPI messages into a caller's buffer and decodes received ones, with bounds kept on both
 * sides by a sticky error flag. MessageWriter and ParamReader let calls follow one another
 * unchecked; one look at the flag at the end, in Finish or through ok(), decides whether the whole
 * message counts. CodeConnectReq is built on the writer and ParseMessage on the reader. The caller
 * owns the buffers; the name table serves for showing messages.
 */
#include "protocol/capi/capi_message.h"

namespace protocol::capi {

MessageWriter::MessageWriter(std::span<std::uint8_t> buffer, std::uint16_t applId, std::uint8_t command,
                             std::uint8_t subcommand, std::uint16_t number)
    : m_buffer(buffer)
{
    // The first two bytes are a placeholder for the total length, which Finish writes once it is
    // known.
    U16(0).U16(applId).U8(command).U8(subcommand).U16(number);
}

// The single place where bytes enter the buffer; the wider writers and Struct all end here, so
// this bounds check covers them too. Once the buffer is full m_pos stays at its end and m_overflow
// stays set.
MessageWriter &MessageWriter::U8(std::uint8_t v)
{
    if (m_pos >= m_buffer.size()) {
        m_overflow = true;
        return *this;
    }
    m_buffer[m_pos++] = v;
    return *this;
}

// Low byte first: 0x0102 is written as 02 01. U32 and U64 keep that order by sending their low
// half first.
MessageWriter &MessageWriter::U16(std::uint16_t v) { return U8(v & 0xFF).U8(v >> 8); }
MessageWriter &MessageWriter::U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
MessageWriter &MessageWriter::U64(std::uint64_t v)
{
    return U32(std::uint32_t(v)).U32(std::uint32_t(v >> 32));
}

MessageWriter &MessageWriter::Struct(std::span<const std::uint8_t> content)
{
    // Every structure this layer codes is short; the FF escape is never needed.
    if (content.size() >= 0xFF) {
        m_overflow = true;
        return *this;
    }
    U8(std::uint8_t(content.size()));
    for (std::uint8_t b : content)
        U8(b);
    return *this;
}

std::size_t MessageWriter::Finish()
{
    // Testing the flag first also protects the two writes below: without an overflow the
    // constructor has already put 8 bytes into the buffer.
    if (m_overflow || m_pos > 0xFFFF)
        return 0;
    m_buffer[0] = std::uint8_t(m_pos);
    m_buffer[1] = std::uint8_t(m_pos >> 8);
    return m_pos;
}

namespace {

// Puts the type octets in front of the text. The octets 00 80 and the number "11" give 00 80 31
// 31, which Struct then sends as 04 00 80 31 31.
std::vector<std::uint8_t> Typed(std::initializer_list<std::uint8_t> type, std::string_view text)
{
    std::vector<std::uint8_t> content(type);
    content.insert(content.end(), text.begin(), text.end());
    return content;
}

bool IsTransparent(std::uint16_t cip)
{
    return cip == 0 || cip == 2 || cip == 3;
}

} // namespace

std::size_t CodeConnectReq(std::span<std::uint8_t> buffer, std::uint16_t applId, std::uint16_t number,
                           const ConnectParameters &p)
{
    MessageWriter w(buffer, applId, command::Connect, subcommand::Req, number);
    w.U32(p.controller).U16(p.cip);
    w.Struct(Typed({0x80}, p.calledNumber));
    // Only the calling number turns into an empty structure when it is missing. The other three
    // texts keep their type octets even when empty, so an empty called subaddress is sent as 01
    // 80.
    if (p.callingNumber.empty())
        w.EmptyStruct();
    else
        w.Struct(Typed({0x00, 0x80}, p.callingNumber));
    w.Struct(Typed({0x80}, p.calledSubaddress));
    w.Struct(Typed({0xA0, 0xD0}, p.callingSubaddress));
    // B1 and B2 share this value and B3 stays 0. CIP 2 gives a structure of 9 zero bytes after its
    // length; CIP 16 gives 09 01 00 01 00 00 00 00 00 00.
    const std::uint16_t b12 = IsTransparent(p.cip) ? 0 : 1;
    // B protocol: B1, B2, B3 and their three (empty) configurations.
    const std::uint8_t bProtocol[] = {std::uint8_t(b12), 0, std::uint8_t(b12), 0, 0, 0, 0, 0, 0};
    w.Struct(bProtocol);
    w.EmptyStruct().EmptyStruct().EmptyStruct().EmptyStruct(); // BC, LLC, HLC, additional info
    return w.Finish();
}

std::span<const std::uint8_t> ParamReader::Take(std::size_t count)
{
    // The position is compared with the size before the subtraction, which would otherwise wrap
    // when reading starts beyond the end. A failed read does not move m_pos, and the cleared flag
    // makes all later reads fail as well.
    if (!m_ok || m_pos > m_bytes.size() || m_bytes.size() - m_pos < count) {
        m_ok = false;
        return {};
    }
    const auto taken = m_bytes.subspan(m_pos, count);
    m_pos += count;
    return taken;
}

std::uint8_t ParamReader::U8()
{
    const auto b = Take(1);
    return b.empty() ? 0 : b[0];
}

std::uint16_t ParamReader::U16()
{
    const auto b = Take(2);
    return b.empty() ? 0 : std::uint16_t(b[0] | (b[1] << 8));
}

std::uint32_t ParamReader::U32()
{
    const auto b = Take(4);
    return b.empty() ? 0 : std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) |
                               (std::uint32_t(b[3]) << 24);
}

std::uint64_t ParamReader::U64()
{
    // The low half needs its own statement: the operands of | have no fixed order of evaluation,
    // so two reads in one expression could swap the halves.
    const std::uint64_t low = U32();
    return low | (std::uint64_t(U32()) << 32);
}

std::span<const std::uint8_t> ParamReader::Struct()
{
    // A length byte of FF announces a 16-bit length: FF 2C 01 stands before 300 bytes of content.
    // If the length itself cannot be read, Take fails again and the result is empty.
    std::size_t length = U8();
    if (length == 0xFF)
        length = U16();
    return Take(length);
}

std::optional<ReceivedMessage> ParseMessage(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < HeaderSize)
        return std::nullopt;
    ReceivedMessage m;
    m.length = bytes[0] | (bytes[1] << 8);
    if (m.length < HeaderSize || m.length > bytes.size())
        return std::nullopt;
    // Bytes after the announced length are cut off here, so no parameter can be read from them.
    const auto message = bytes.first(m.length);
    m.applId = message[2] | (message[3] << 8);
    m.command = message[4];
    m.subcommand = message[5];
    m.number = message[6] | (message[7] << 8);
    ParamReader r(message, HeaderSize);
    // The address is read for every message, so one with a bare 8-byte header is refused by the
    // check at the end.
    m.address = r.U32();
    if (m.subcommand == subcommand::Conf) {
        // DATA_B3_CONF carries the data handle before its info.
        if (m.command == command::DataB3)
            m.dataHandle = r.U16();
        m.info = r.U16();
    } else if (m.subcommand == subcommand::Ind) {
        if (m.command == command::DataB3) {
            // The value is not used, but reading it moves the position on to the length and the
            // handle.
            r.U32(); // the 32-bit data pointer
            m.dataLength = r.U16();
            m.dataHandle = r.U16();
        } else if (m.command == command::Disconnect || m.command == command::DisconnectB3) {
            m.reason = r.U16();
        }
    }
    // One test covers all the reads above; fields filled with 0 by a failed read never reach the
    // caller.
    if (!r.ok())
        return std::nullopt;
    return m;
}

const char *MessageName(std::uint8_t cmd, std::uint8_t sub)
{
    struct Name {
        std::uint8_t command, subcommand;
        const char *text;
    };
    using namespace command;
    using namespace subcommand;
    static constexpr Name names[] = {
        {0x00, 0x00, "CAPI_IDLE"},
        {Alert, Req, "ALERT_REQ"}, {Alert, Conf, "ALERT_CONF"},
        {Connect, Req, "CONNECT_REQ"}, {Connect, Conf, "CONNECT_CONF"},
        {Connect, Ind, "CONNECT_IND"}, {Connect, Resp, "CONNECT_RESP"},
        {ConnectActive, Ind, "CONNECT_ACTIVE_IND"}, {ConnectActive, Resp, "CONNECT_ACTIVE_RESP"},
        {Disconnect, Req, "DISCONNECT_REQ"}, {Disconnect, Conf, "DISCONNECT_CONF"},
        {Disconnect, Ind, "DISCONNECT_IND"}, {Disconnect, Resp, "DISCONNECT_RESP"},
        {Listen, Req, "LISTEN_REQ"}, {Listen, Conf, "LISTEN_CONF"},
        {Info, Req, "INFO_REQ"}, {Info, Conf, "INFO_CONF"}, {Info, Ind, "INFO_IND"}, {Info, Resp, "INFO_RESP"},
        {SelectBProtocol, Req, "SELECT_B_PROTOCOL_REQ"}, {SelectBProtocol, Conf, "SELECT_B_PROTOCOL_CONF"},
        {Facility, Req, "FACILITY_REQ"}, {Facility, Conf, "FACILITY_CONF"},
        {Facility, Ind, "FACILITY_IND"}, {Facility, Resp, "FACILITY_RESP"},
        {ConnectB3, Req, "CONNECT_B3_REQ"}, {ConnectB3, Conf, "CONNECT_B3_CONF"},
        {ConnectB3, Ind, "CONNECT_B3_IND"}, {ConnectB3, Resp, "CONNECT_B3_RESP"},
        {ConnectB3Active, Ind, "CONNECT_B3_ACTIVE_IND"}, {ConnectB3Active, Resp, "CONNECT_B3_ACTIVE_RESP"},
        {DisconnectB3, Req, "DISCONNECT_B3_REQ"}, {DisconnectB3, Conf, "DISCONNECT_B3_CONF"},
        {DisconnectB3, Ind, "DISCONNECT_B3_IND"}, {DisconnectB3, Resp, "DISCONNECT_B3_RESP"},
        {DataB3, Req, "DATA_B3_REQ"}, {DataB3, Conf, "DATA_B3_CONF"},
        {DataB3, Ind, "DATA_B3_IND"}, {DataB3, Resp, "DATA_B3_RESP"},
        {ResetB3, Req, "RESET_B3_REQ"}, {ResetB3, Conf, "RESET_B3_CONF"},
        {ResetB3, Ind, "RESET_B3_IND"}, {ResetB3, Resp, "RESET_B3_RESP"},
        {Manufacturer, Req, "MANUFACTURER_REQ"}, {Manufacturer, Conf, "MANUFACTURER_CONF"},
        {Manufacturer, Ind, "MANUFACTURER_IND"}, {Manufacturer, Resp, "MANUFACTURER_RESP"},
        {ConnectB3T90Active, Ind, "CONNECT_B3_T90_ACTIVE_IND"},
        {ConnectB3T90Active, Resp, "CONNECT_B3_T90_ACTIVE_RESP"},
    };
    // Both bytes must match. The texts are string literals, so a returned pointer stays valid for
    // the whole run.
    for (const Name &n : names) {
        if (n.command == cmd && n.subcommand == sub)
            return n.text;
    }
    return nullptr;
}

} // namespace protocol::capi
