#pragma once
// The session (BCC) messages and the transport (TPDU) frames between the PC and the PABX, as
// plain byte functions: the layer classes use them, and so does every other program that speaks
// the protocol. Multi-byte numbers are big-endian.
//
//   PI-TPDU   03 01 <service> 00            transport connect request, and its answer
//   DT-TPDU   02 F0 80 <session message>    transport data
//   BCC       <length of the rest, 2><type><session reference><parameters or data>
//   parameter <id><value length, 2><value>  a text value carries its NUL; an empty text has none

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace protocol::bcc {

inline constexpr std::uint8_t kLogin = 1;
inline constexpr std::uint8_t kLogout = 2;
inline constexpr std::uint8_t kData = 3;
inline constexpr std::uint8_t kState = 4;

inline constexpr std::uint8_t kParamUserName = 1;
inline constexpr std::uint8_t kParamDisplay = 2;
inline constexpr std::uint8_t kParamState = 3;
inline constexpr std::uint8_t kParamSkipped = 4;
inline constexpr std::uint8_t kParamService = 5;

inline constexpr std::size_t kHeaderSize = 4;   // length, type, session reference
inline constexpr std::size_t kMaxTextLength = 20;

// "N|Name|Display": N is at most two decimal digits (empty is 0), Name and Display at most 20
// characters each, the whole at most 42. Anything else (also fewer than two "|") is refused.
struct ServiceString {
    std::uint8_t service = 0;
    std::string userName;
    std::string display;
};
std::optional<ServiceString> ParseServiceString(std::string_view text);

std::vector<std::uint8_t> BuildLogin(std::uint8_t service, std::string_view userName, std::string_view display);
std::vector<std::uint8_t> BuildLogout(std::uint8_t sessionRef, std::uint8_t service, std::string_view userName);

// What a state message says about a login of `service`.
struct StateAnswer {
    enum Verdict { Ignored, Accepted, Refused } verdict = Ignored;
    std::uint8_t sessionRef = 0;
};
// Checks, in order: a whole header; the length field against the byte count; type 4; parameter 3
// of length 1 (a value other than 1 refuses); parameter 4, skipped by its length; parameter 5 of
// length 1 naming `service`. A message that fails a check, or whose parameters run past its
// end, is ignored.
StateAnswer ParseStateMessage(std::span<const std::uint8_t> message, std::uint8_t service);

namespace tpdu {
inline constexpr std::size_t kDataHeaderSize = 3;
std::vector<std::uint8_t> BuildConnect(std::uint8_t service);
// An answer 03 01 xx 00 (the answer code xx is not examined).
bool IsConnectAnswer(std::span<const std::uint8_t> message);
// A transport data message, recognised by its first two bytes 02 F0.
bool IsData(std::span<const std::uint8_t> message);
} // namespace tpdu

} // namespace protocol::bcc
