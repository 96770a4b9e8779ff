/*
 * Writes CAPI requests and responses into a buffer the caller owns. Each Code function opens a
 * MessageWriter with the application id, command, subcommand and message number, appends the
 * parameters in the order CAPI expects, and returns what Finish gives. Small helpers shape the
 * recurring parts: typed numbers, ready-made structures, the B protocol and the service
 * description. No state survives a call, so a second message coded into the same buffer overwrites
 * the first. IsDialableNumber stands apart: the coding functions don't call it, so numbers have to
 * be checked beforehand.
 */
#include "remote/isdnport/port_messages.h"

#include "protocol/capi/capi_message.h"

#include <vector>

namespace remote::isdnport {
namespace {

using protocol::capi::MessageWriter;
namespace cmd = protocol::capi::command;
namespace sub = protocol::capi::subcommand;

// Builds struct content without its length byte, which the writer adds. Typed({0x80}, "123") gives
// 80 31 32 33.
std::vector<std::uint8_t> Typed(std::initializer_list<std::uint8_t> type, std::string_view digits)
{
    std::vector<std::uint8_t> content(type);
    content.insert(content.end(), digits.begin(), digits.end());
    return content;
}

// A structure handed in whole by the caller (length byte first).
void GivenStruct(MessageWriter &w, const std::uint8_t *given)
{
    // Null and a zero length byte both mean that nothing was given; the parameter must still be
    // written, or those after it would move up.
    if (!given || given[0] == 0) {
        w.EmptyStruct();
        return;
    }
    // The first byte counts the bytes after it: 03 50 31 32 passes on 50 31 32. No size comes with
    // the pointer, so the caller must hold that many bytes.
    w.Struct(std::span<const std::uint8_t>(given + 1, given[0]));
}

// B1, B2, B3 and their three empty configurations; the empty struct for a type
// without a protocol of its own (the controller's default).
void BProtocol(MessageWriter &w, std::uint32_t type, bool connecting)
{
    // Modem and audio calls get an explicit protocol only in CONNECT_REQ; in CONNECT_RESP they
    // fall back to the empty struct.
    const bool known = type == kTypeDigitalHdlc || type == kTypeDigitalTransparent ||
                       (connecting && (type == kTypeTelephonyModem || type == kTypeAudio));
    if (!known) {
        w.EmptyStruct();
        return;
    }
    // The same value serves B1 and B2, each a little-endian word. Transparent gives 01 00 01 00
    // and five zeros, the other known types nine zeros: B3 is 0, and each configuration is a
    // single zero length byte.
    const std::uint8_t b12 = type == kTypeDigitalTransparent ? 1 : 0;
    const std::uint8_t protocol[] = {b12, 0, b12, 0, 0, 0, 0, 0, 0};
    w.Struct(protocol);
}

std::uint16_t CipOf(std::uint32_t type)
{
    switch (type) {
    case kTypeDigitalHdlc:
    case kTypeDigitalTransparent:
        return 2;
    case kTypeTelephonyModem:
    case kTypeAudio:
        // CIP 0 names no predefined service, so the structures from BcLlcHlc have to describe the
        // call.
        return 0;
    default:
        // Other types carry their CIP value in the low 16 bits: 0x50004 gives 4.
        return std::uint16_t(type & 0xFFFF);
    }
}

// Writes three structures for every type, empty or not, so that whatever follows keeps its place.
// For types other than modem and audio the CIP value alone describes the service.
void BcLlcHlc(MessageWriter &w, std::uint32_t type)
{
    static constexpr std::uint8_t modemBc[] = {0x88, 0x90, 0x27, 0x80};
    static constexpr std::uint8_t modemLlc[] = {0x88, 0x90, 0x4D, 0x20, 0x87, 0x70, 0xD5};
    static constexpr std::uint8_t modemHlc[] = {0x91, 0x5E, 0xC1};
    static constexpr std::uint8_t audioBc[] = {0x88, 0x90, 0x27, 0xB0};
    if (type == kTypeTelephonyModem)
        w.Struct(modemBc).Struct(modemLlc).Struct(modemHlc);
    else if (type == kTypeAudio)
        w.Struct(audioBc).EmptyStruct().EmptyStruct();
    else
        w.EmptyStruct().EmptyStruct().EmptyStruct();
}

} // namespace

std::size_t CodeListenReq(Buffer buffer, std::uint16_t applId, std::uint16_t number, const ListenRequest &r)
{
    MessageWriter w(buffer, applId, cmd::Listen, sub::Req, number);
    // The zeros are the info mask, which asks for no INFO_IND, and the second CIP mask.
    w.U32(r.controller).U32(0).U32(r.cipMask).U32(0);
    if (r.msn.empty())
        w.EmptyStruct();
    else
        w.Struct(Typed({0x00, 0x80}, r.msn));
    w.EmptyStruct();
    return w.Finish();
}

std::size_t CodeConnectReq(Buffer buffer, std::uint16_t applId, std::uint16_t number, const ConnectRequest &r)
{
    MessageWriter w(buffer, applId, cmd::Connect, sub::Req, number);
    w.U32(r.controller).U16(CipOf(r.type));
    // A called number takes one type octet, a calling number two, so the two prefixes can't be
    // swapped.
    w.Struct(Typed({0x80}, r.calledNumber));
    w.Struct(Typed({0x00, 0x80}, r.callingNumber));
    GivenStruct(w, r.calledSubaddress);
    GivenStruct(w, r.callingSubaddress);
    BProtocol(w, r.type, true);
    BcLlcHlc(w, r.type);
    w.EmptyStruct(); // additional info
    return w.Finish();
}

std::size_t CodeConnectResp(Buffer buffer, std::uint16_t applId, std::uint16_t number, const ConnectResponse &r)
{
    MessageWriter w(buffer, applId, cmd::Connect, sub::Resp, number);
    // In CAPI a reject value of 0 accepts the call; other values refuse or ignore it.
    w.U32(r.plci).U16(r.reject);
    BProtocol(w, r.type, false);
    if (r.connectedNumber.empty())
        w.EmptyStruct();
    else
        w.Struct(Typed({0x00, 0x80}, r.connectedNumber));
    w.EmptyStruct().EmptyStruct().EmptyStruct(); // connected subaddress, LLC, additional info
    return w.Finish();
}

// The message number is fixed at 0, here and in CodeInfoReq, so a confirmation can be matched to
// its call only by the PLCI.
std::size_t CodeAlertReq(Buffer buffer, std::uint16_t applId, std::uint32_t plci)
{
    return MessageWriter(buffer, applId, cmd::Alert, sub::Req, 0).U32(plci).EmptyStruct().Finish();
}

std::size_t CodeInfoReq(Buffer buffer, std::uint16_t applId, std::uint32_t plci, std::string_view calledNumber)
{
    MessageWriter w(buffer, applId, cmd::Info, sub::Req, 0);
    w.U32(plci);
    if (calledNumber.empty())
        w.EmptyStruct();
    else
        w.Struct(Typed({0x80}, calledNumber));
    return w.EmptyStruct().Finish();
}

std::size_t CodeSelectBProtocolReq(Buffer buffer, std::uint16_t applId, std::uint16_t number, std::uint32_t plci)
{
    return MessageWriter(buffer, applId, cmd::SelectBProtocol, sub::Req, number).U32(plci).EmptyStruct().Finish();
}

std::size_t CodeDisconnectReq(Buffer buffer, std::uint16_t applId, std::uint16_t number, std::uint32_t plci)
{
    return MessageWriter(buffer, applId, cmd::Disconnect, sub::Req, number).U32(plci).EmptyStruct().Finish();
}

// The address depends on the command: CONNECT_B3_REQ takes the PLCI, as no NCCI exists yet, while
// the reset and disconnect requests take the NCCI.
std::size_t CodeB3Req(Buffer buffer, std::uint16_t applId, std::uint8_t command, std::uint16_t number,
                      std::uint32_t address)
{
    return MessageWriter(buffer, applId, command, sub::Req, number).U32(address).EmptyStruct().Finish();
}

std::size_t CodeConnectB3Resp(Buffer buffer, std::uint16_t applId, std::uint16_t number, std::uint32_t ncci,
                              std::uint16_t reject)
{
    return MessageWriter(buffer, applId, cmd::ConnectB3, sub::Resp, number)
        .U32(ncci)
        .U16(reject)
        .EmptyStruct()
        .Finish();
}

// The data handle doubles as the message number, so the confirmation's header already names the
// block. The parameters take 4+4+2+2+2+8 = 22 bytes, which makes 30 with the header.
std::size_t CodeDataB3Req(Buffer buffer, std::uint16_t applId, std::uint32_t ncci, std::uint16_t length,
                          std::uint16_t dataHandle, std::uint16_t flags)
{
    return MessageWriter(buffer, applId, cmd::DataB3, sub::Req, dataHandle)
        .U32(ncci)
        .U32(0)
        .U16(length)
        .U16(dataHandle)
        .U16(flags)
        .U64(0)
        .Finish();
}

std::size_t CodeFacilityReq(Buffer buffer, std::uint16_t applId, std::uint32_t address, std::uint16_t selector,
                            const std::uint8_t *parameter)
{
    // Facility requests all go out as message number 1, so that number can't tell two of them
    // apart.
    MessageWriter w(buffer, applId, cmd::Facility, sub::Req, 1);
    w.U32(address).U16(selector);
    GivenStruct(w, parameter);
    return w.Finish();
}

std::size_t CodeAddressResp(Buffer buffer, std::uint16_t applId, std::uint8_t command, std::uint16_t number,
                            std::uint32_t address)
{
    return MessageWriter(buffer, applId, command, sub::Resp, number).U32(address).Finish();
}

// The handle must be the one from the DATA_B3_IND being answered: CAPI uses it to release that
// block's receive buffer.
std::size_t CodeDataB3Resp(Buffer buffer, std::uint16_t applId, std::uint16_t number, std::uint32_t ncci,
                           std::uint16_t dataHandle)
{
    return MessageWriter(buffer, applId, cmd::DataB3, sub::Resp, number).U32(ncci).U16(dataHandle).Finish();
}

// The selector repeats the one from the indication, and the response parameter stays empty.
std::size_t CodeFacilityResp(Buffer buffer, std::uint16_t applId, std::uint16_t number, std::uint32_t address,
                             std::uint16_t selector)
{
    return MessageWriter(buffer, applId, cmd::Facility, sub::Resp, number)
        .U32(address)
        .U16(selector)
        .EmptyStruct()
        .Finish();
}

bool IsDialableNumber(std::string_view number)
{
    if (number.empty() || number.size() > 39)
        return false;
    for (char c : number) {
        // Separators and a leading plus are refused too: "*31#030" passes, "+4930" and "030 12"
        // don't.
        if (!((c >= '0' && c <= '9') || c == '*' || c == '#'))
            return false;
    }
    return true;
}

} // namespace remote::isdnport
