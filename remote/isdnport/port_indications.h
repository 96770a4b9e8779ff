#pragma once
// What the ISDN port reads of the messages CAPI hands it, decoded with bounds:
// a message shorter than its fields or a structure running past its message
// gives no decode (the dispatcher traces and drops or answers it), never a read
// past its bytes. Sans-IO.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace remote::isdnport {

using Bytes = std::vector<std::uint8_t>;

struct MessageHeader {
    std::uint16_t length = 0;
    std::uint16_t applId = 0;
    std::uint8_t command = 0;
    std::uint8_t subcommand = 0;
    std::uint16_t number = 0;
    std::uint32_t address = 0; // controller, PLCI or NCCI
    unsigned key() const { return command * 256u + subcommand; }
};

// The header and the address that every message but the idle one carries.
// Null when the message is shorter or its length field does not fit its bytes.
std::optional<MessageHeader> DecodeHeader(std::span<const std::uint8_t> message);

// Any confirmation: its info value (DATA_B3_CONF: after the data handle).
struct Confirmation {
    std::uint16_t info = 0;
    std::uint16_t dataHandle = 0;
};
std::optional<Confirmation> DecodeConf(std::span<const std::uint8_t> message);

struct ConnectIndication {
    std::uint16_t cip = 0;
    Bytes calledNumber, callingNumber, calledSubaddress, callingSubaddress; // struct contents
    Bytes bc, llc, hlc, additionalInfo;
};
std::optional<ConnectIndication> DecodeConnectInd(std::span<const std::uint8_t> message);

struct ConnectActiveIndication {
    Bytes connectedNumber, connectedSubaddress, llc; // struct contents
};
std::optional<ConnectActiveIndication> DecodeConnectActiveInd(std::span<const std::uint8_t> message);

// DISCONNECT_IND and DISCONNECT_B3_IND.
std::optional<std::uint16_t> DecodeReason(std::span<const std::uint8_t> message);

struct InfoIndication {
    std::uint16_t infoNumber = 0;
    Bytes element;
};
std::optional<InfoIndication> DecodeInfoInd(std::span<const std::uint8_t> message);

// FACILITY_IND (no info) and FACILITY_CONF (with it).
struct Facility {
    std::uint16_t info = 0;
    std::uint16_t selector = 0;
    Bytes parameter;
};
std::optional<Facility> DecodeFacility(std::span<const std::uint8_t> message, bool confirmation);

struct DataIndication {
    std::uint16_t length = 0;
    std::uint16_t dataHandle = 0;
    std::uint16_t flags = 0;
};
std::optional<DataIndication> DecodeDataB3Ind(std::span<const std::uint8_t> message);

// The texts the port keeps of number structures (each at most 39 characters):
// the digits after the type octet, after both octets, and the calling number with
// the prefix its type octet asks for ("00" international, "0" national).
std::string DigitsAfter(std::span<const std::uint8_t> content, std::size_t octets);
std::string CallingNumberText(std::span<const std::uint8_t> content);

} // namespace remote::isdnport
