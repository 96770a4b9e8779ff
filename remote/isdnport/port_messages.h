#pragma once
// The CAPI 2.0 requests and responses of the ISDN port, coded into the object's
// message buffer with the CAPI codec's writer. Sans-IO: each function fills the
// buffer and returns the message's length (0 when it did not fit).
//
// Numbers are digits as text; the coding adds the type octets. Subaddresses and
// facility parameters are whole CAPI structures (length byte first), sent as given.

#include <cstdint>
#include <span>
#include <string_view>

namespace remote::isdnport {

using Buffer = std::span<std::uint8_t>;

// The connection types of Connect, AnswerConnect and SelectBProtocol.
inline constexpr std::uint32_t kTypeDigitalHdlc = 2;
inline constexpr std::uint32_t kTypeDigitalTransparent = 0x10002;
inline constexpr std::uint32_t kTypeTelephonyModem = 0x20000;
inline constexpr std::uint32_t kTypeAudio = 0x30000;

// CIP mask of LISTEN_REQ: CIP value 2 only, or every value the port knows.
inline constexpr std::uint32_t kCipMaskDigital = 0x00000004;
inline constexpr std::uint32_t kCipMaskAny = 0x1FFF03FF;

struct ListenRequest {
    std::uint32_t controller = 1; // with 0x80 for external equipment
    std::uint32_t cipMask = kCipMaskDigital;
    std::string_view msn;         // empty: no calling party number
};
std::size_t CodeListenReq(Buffer buffer, std::uint16_t applId, std::uint16_t number, const ListenRequest &r);

struct ConnectRequest {
    std::uint32_t controller = 1;
    std::uint32_t type = kTypeDigitalHdlc;
    std::string_view calledNumber;
    std::string_view callingNumber;                  // empty: the struct 02 00 80
    const std::uint8_t *calledSubaddress = nullptr;  // null: empty struct
    const std::uint8_t *callingSubaddress = nullptr;
};
std::size_t CodeConnectReq(Buffer buffer, std::uint16_t applId, std::uint16_t number, const ConnectRequest &r);

struct ConnectResponse {
    std::uint32_t plci = 0;
    std::uint16_t reject = 0;
    std::uint32_t type = kTypeDigitalHdlc;
    std::string_view connectedNumber; // empty: empty struct
};
std::size_t CodeConnectResp(Buffer buffer, std::uint16_t applId, std::uint16_t number, const ConnectResponse &r);

std::size_t CodeAlertReq(Buffer buffer, std::uint16_t applId, std::uint32_t plci);
std::size_t CodeInfoReq(Buffer buffer, std::uint16_t applId, std::uint32_t plci, std::string_view calledNumber);
// With the empty B protocol: the controller's default.
std::size_t CodeSelectBProtocolReq(Buffer buffer, std::uint16_t applId, std::uint16_t number, std::uint32_t plci);
std::size_t CodeDisconnectReq(Buffer buffer, std::uint16_t applId, std::uint16_t number, std::uint32_t plci);
// CONNECT_B3_REQ, RESET_B3_REQ and DISCONNECT_B3_REQ: the address and an empty NCPI.
std::size_t CodeB3Req(Buffer buffer, std::uint16_t applId, std::uint8_t command, std::uint16_t number,
                      std::uint32_t address);
std::size_t CodeConnectB3Resp(Buffer buffer, std::uint16_t applId, std::uint16_t number, std::uint32_t ncci,
                              std::uint16_t reject);
// The message only; the block travels beside it (the binding sends its own copy),
// so both data pointer fields are 0.
std::size_t CodeDataB3Req(Buffer buffer, std::uint16_t applId, std::uint32_t ncci, std::uint16_t length,
                          std::uint16_t dataHandle, std::uint16_t flags);
std::size_t CodeFacilityReq(Buffer buffer, std::uint16_t applId, std::uint32_t address, std::uint16_t selector,
                            const std::uint8_t *parameter);

// CONNECT_ACTIVE_RESP, DISCONNECT_RESP, INFO_RESP, CONNECT_B3_ACTIVE_RESP,
// DISCONNECT_B3_RESP, RESET_B3_RESP, CONNECT_B3_T90_ACTIVE_RESP: the address only.
std::size_t CodeAddressResp(Buffer buffer, std::uint16_t applId, std::uint8_t command, std::uint16_t number,
                            std::uint32_t address);
std::size_t CodeDataB3Resp(Buffer buffer, std::uint16_t applId, std::uint16_t number, std::uint32_t ncci,
                           std::uint16_t dataHandle);
std::size_t CodeFacilityResp(Buffer buffer, std::uint16_t applId, std::uint16_t number, std::uint32_t address,
                             std::uint16_t selector);

// A number a request may carry: 1 to 39 characters of 0-9, * and #.
bool IsDialableNumber(std::string_view number);

} // namespace remote::isdnport
