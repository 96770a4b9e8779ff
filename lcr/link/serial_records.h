#pragma once
// The ASCII records of the serial line to the PABX's LCR (CInterfaceV24): each record starts
// with STX and ends with ETX and CR (and LF for some); a record with a ':' carries a checksum of
// two capital hexadecimal digits in front of its ETX. The PABX greets with a text holding
// "TRANS K120" and ETX CR LF, answers each record with ACK or NAK, and gives the go-ahead for the
// table with a text holding "GO". No I/O: bytes out, and scans of what came in.

#include "lcr/link/lcr_codec.h"

#include <string>
#include <string_view>

namespace lcr::serial {

inline constexpr std::uint8_t kStx = 0x02, kEtx = 0x03, kCr = 0x0D, kLf = 0x0A, kAck = 0x06, kNak = 0x15;
// The most table bytes in one data record; the offset field has four hexadecimal digits.
inline constexpr std::size_t kDataRecordBytes = 25;
inline constexpr std::size_t kLargestTable = 0xFFFF;

// The negated sum of the characters, low 8 bits, as "%2.2X".
std::string CalcCheckSum(std::string_view characters);

ByteVector GreetingAcknowledge();            // ACK CR LF
ByteVector LcrSwitchRecord(bool lcrEnabled); // STX ":990000020" flag CS ETX CR
// STX ":8B000002" m d CS ETX CR: m the fallback mode's digit, d the total depth (mode 2 only).
ByteVector SettingsRecord(int fallbackMode, int totalFallbackDepth);
ByteVector DataConnectRecord();              // STX "LCR 00" ETX CR LF
// STX ':' LL AAAA "00" the bytes in hex, CS ETX CR LF; at most 25 bytes, offset below 0x10000.
ByteVector DataRecord(std::size_t offset, ByteView bytes);
ByteVector EndRecord();                      // STX ":00000001" CS ETX CR LF

// Whether the collected text holds the greeting (ETX CR LF and "TRANS K120") or the go-ahead.
bool HoldsGreeting(ByteView collected);
bool HoldsGoAhead(ByteView collected);

// The answer to a record among newly read bytes: the first ACK or NAK decides; the other bytes
// are what the line collects.
enum class RecordAnswer { None, Accepted, Refused };
struct ScannedAnswer {
    RecordAnswer answer = RecordAnswer::None;
    ByteVector other; // the bytes that are neither ACK nor NAK, up to the deciding one
    ByteVector rest;  // what came after the deciding one (the go-ahead may follow at once)
};
ScannedAnswer ScanAnswer(ByteView fresh);

} // namespace lcr::serial
