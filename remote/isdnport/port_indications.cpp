/*
 * Turns the raw bytes of a CAPI message into plain structs, and number structures into text. Each
 * decoder first has Whole cut the bytes to the message's own length field, then walks the
 * parameters in wire order with a ParamReader. A read that fails anywhere makes the whole result
 * nullopt, so callers never see a half-filled struct. Nothing is kept between calls, and the
 * results own their bytes.
 */
#include "remote/isdnport/port_indications.h"

#include "protocol/capi/capi_message.h"

#include <algorithm>

namespace remote::isdnport {
namespace {

using protocol::capi::ParamReader;
// DecodeHeader reads 8 header bytes and a 32-bit address, so parameters begin at offset 12.
constexpr std::size_t kAddressEnd = protocol::capi::HeaderSize + 4;
constexpr std::size_t kMaxText = 39;

// The message as its length field gives it; empty when that does not fit.
std::span<const std::uint8_t> Whole(std::span<const std::uint8_t> bytes)
{
    // Must come first: the length field below is read from bytes 0 and 1.
    if (bytes.size() < kAddressEnd)
        return {};
    // Little-endian: 1A 00 gives 26. If 30 bytes arrived, the last 4 are cut off; if only 20 did,
    // the message is refused.
    const std::size_t length = bytes[0] | (bytes[1] << 8);
    if (length < kAddressEnd || length > bytes.size())
        return {};
    return bytes.first(length);
}

Bytes Copy(std::span<const std::uint8_t> content) { return Bytes(content.begin(), content.end()); }

// The read callback fills fields without checking any of them. The single ok() test afterwards
// covers them all, so a new field needs no check of its own but must be read in its wire position.
template <typename T, typename Read>
std::optional<T> Decode(std::span<const std::uint8_t> bytes, Read read)
{
    const auto message = Whole(bytes);
    if (message.empty())
        return std::nullopt;
    ParamReader r(message, kAddressEnd);
    T result{};
    read(r, result);
    if (!r.ok())
        return std::nullopt;
    return result;
}

} // namespace

std::optional<MessageHeader> DecodeHeader(std::span<const std::uint8_t> bytes)
{
    const auto message = Whole(bytes);
    if (message.empty())
        return std::nullopt;
    ParamReader r(message, 0);
    MessageHeader h;
    h.length = r.U16();
    h.applId = r.U16();
    h.command = r.U8();
    h.subcommand = r.U8();
    h.number = r.U16();
    h.address = r.U32();
    return h;
}

std::optional<Confirmation> DecodeConf(std::span<const std::uint8_t> bytes)
{
    // Runs before Whole has checked anything, hence its own size test. The command byte sits at
    // offset 4, after the length and application id.
    const bool data = bytes.size() > 5 && bytes[4] == protocol::capi::command::DataB3;
    return Decode<Confirmation>(bytes, [data](ParamReader &r, Confirmation &c) {
        if (data)
            c.dataHandle = r.U16();
        c.info = r.U16();
    });
}

std::optional<ConnectIndication> DecodeConnectInd(std::span<const std::uint8_t> bytes)
{
    return Decode<ConnectIndication>(bytes, [](ParamReader &r, ConnectIndication &c) {
        c.cip = r.U16();
        c.calledNumber = Copy(r.Struct());
        c.callingNumber = Copy(r.Struct());
        c.calledSubaddress = Copy(r.Struct());
        c.callingSubaddress = Copy(r.Struct());
        c.bc = Copy(r.Struct());
        c.llc = Copy(r.Struct());
        c.hlc = Copy(r.Struct());
        c.additionalInfo = Copy(r.Struct());
    });
}

std::optional<ConnectActiveIndication> DecodeConnectActiveInd(std::span<const std::uint8_t> bytes)
{
    return Decode<ConnectActiveIndication>(bytes, [](ParamReader &r, ConnectActiveIndication &c) {
        c.connectedNumber = Copy(r.Struct());
        c.connectedSubaddress = Copy(r.Struct());
        c.llc = Copy(r.Struct());
    });
}

std::optional<std::uint16_t> DecodeReason(std::span<const std::uint8_t> bytes)
{
    return Decode<std::uint16_t>(bytes, [](ParamReader &r, std::uint16_t &reason) { reason = r.U16(); });
}

std::optional<InfoIndication> DecodeInfoInd(std::span<const std::uint8_t> bytes)
{
    return Decode<InfoIndication>(bytes, [](ParamReader &r, InfoIndication &i) {
        i.infoNumber = r.U16();
        i.element = Copy(r.Struct());
    });
}

std::optional<Facility> DecodeFacility(std::span<const std::uint8_t> bytes, bool confirmation)
{
    // A wrong flag would shift the selector and the parameter by two bytes.
    return Decode<Facility>(bytes, [confirmation](ParamReader &r, Facility &f) {
        if (confirmation)
            f.info = r.U16();
        f.selector = r.U16();
        f.parameter = Copy(r.Struct());
    });
}

std::optional<DataIndication> DecodeDataB3Ind(std::span<const std::uint8_t> bytes)
{
    return Decode<DataIndication>(bytes, [](ParamReader &r, DataIndication &d) {
        r.U32(); // the 32-bit data pointer: the binding hands the bytes over itself
        d.length = r.U16();
        d.dataHandle = r.U16();
        d.flags = r.U16();
    });
}

// Content no longer than the skipped octets gives an empty text. With octets 1, 80 31 32 gives
// "12".
std::string DigitsAfter(std::span<const std::uint8_t> content, std::size_t octets)
{
    if (content.size() <= octets)
        return {};
    const auto digits = content.subspan(octets);
    const std::size_t kept = std::min(digits.size(), kMaxText);
    std::string text(reinterpret_cast<const char *>(digits.data()), kept);
    // A zero inside would end the text anyway, as the users read it.
    text.resize(std::find(text.begin(), text.end(), '\0') - text.begin());
    return text;
}

std::string CallingNumberText(std::span<const std::uint8_t> content)
{
    // Without this, a structure with no digits could come out as a bare prefix.
    if (content.size() <= 2)
        return {};
    const std::uint8_t type = content[0];
    // Bit 0x10 is tested first, so it wins when both are set. Type 0x11 with digits "4930" gives
    // "004930"; 0x21 with "30" gives "030".
    const char *prefix = (type & 0x10) ? "00" : (type & 0x20) ? "0" : "";
    std::string text = prefix + DigitsAfter(content, 2);
    // DigitsAfter limits only the digits: 39 of them plus "00" make 41, and the last two are
    // dropped here.
    if (text.size() > kMaxText)
        text.resize(kMaxText);
    return text;
}

} // namespace remote::isdnport
