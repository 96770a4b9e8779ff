/*
 * Builds the text records for the serial line and recognises the answers in what was collected
 * from it. The builders compose their characters and leave the framing, and the checksum of
 * records with a colon, to Record. The Holds functions and ScanAnswer keep no state, so the caller
 * does the collecting.
 */
#include "lcr/link/serial_records.h"

#include <algorithm>
#include <cstdio>

namespace lcr::serial {

namespace {

// The checksum covers the characters after the colon; a record without a colon carries none.
ByteVector Record(std::string_view afterColon, bool withColon, bool lineFeed)
{
    ByteVector out{kStx};
    if (withColon)
        out.push_back(':');
    out.insert(out.end(), afterColon.begin(), afterColon.end());
    if (withColon) {
        const std::string sum = CalcCheckSum(afterColon);
        out.insert(out.end(), sum.begin(), sum.end());
    }
    out.push_back(kEtx);
    out.push_back(kCr);
    if (lineFeed)
        out.push_back(kLf);
    return out;
}

bool Holds(ByteView collected, std::string_view text)
{
    return std::search(collected.begin(), collected.end(), text.begin(), text.end()) != collected.end();
}

char HexDigit(unsigned value)
{
    return "0123456789ABCDEF"[value & 0x0F];
}

} // namespace

// Sums the characters as sent, not the bytes they spell, and returns the two's complement:
// "00000001" adds up to 0x181 and gives "7F".
std::string CalcCheckSum(std::string_view characters)
{
    unsigned sum = 0;
    for (char c : characters)
        sum += std::uint8_t(c);
    char text[4];
    std::snprintf(text, sizeof text, "%2.2X", (0u - sum) & 0xFF);
    return text;
}

ByteVector GreetingAcknowledge()
{
    return {kAck, kCr, kLf};
}

ByteVector LcrSwitchRecord(bool lcrEnabled)
{
    return Record(lcrEnabled ? "9900000201" : "9900000200", true, false);
}

ByteVector SettingsRecord(int fallbackMode, int totalFallbackDepth)
{
    std::string text = "8B000002";
    text += char('0' + fallbackMode);
    // The depth is one hex digit, its low four bits, and counts in mode 2 alone.
    text += fallbackMode == 2 ? HexDigit(unsigned(totalFallbackDepth)) : '0';
    return Record(text, true, false);
}

ByteVector DataConnectRecord()
{
    return Record("LCR 00", false, true);
}

ByteVector DataRecord(std::size_t offset, ByteView bytes)
{
    char head[16];
    // Two bytes AB 05 at offset 0x120 give "02012000AB05". The count field has two digits up to
    // 255 bytes, and offsets start again at 0 after 0xFFFF.
    std::snprintf(head, sizeof head, "%2.2X%4.4X00", unsigned(bytes.size()), unsigned(offset & 0xFFFF));
    std::string text = head;
    for (std::uint8_t b : bytes) {
        text += HexDigit(b >> 4);
        text += HexDigit(b);
    }
    return Record(text, true, true);
}

ByteVector EndRecord()
{
    return Record("00000001", true, true);
}

// Both texts may lie anywhere in the collected bytes, so noise before them does no harm.
bool HoldsGreeting(ByteView collected)
{
    return Holds(collected, "\x03\r\n") && Holds(collected, "TRANS K120");
}

bool HoldsGoAhead(ByteView collected)
{
    return Holds(collected, "GO");
}

// Stops at the first ACK or NAK: earlier bytes go to `other`, later ones to `rest` for the next
// scan. Without either, everything lands in `other`.
ScannedAnswer ScanAnswer(ByteView fresh)
{
    ScannedAnswer scanned;
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        const std::uint8_t b = fresh[i];
        if (b == kAck || b == kNak) {
            scanned.answer = b == kAck ? RecordAnswer::Accepted : RecordAnswer::Refused;
            scanned.rest.assign(fresh.begin() + long(i) + 1, fresh.end());
            break;
        }
        scanned.other.push_back(b);
    }
    return scanned;
}

} // namespace lcr::serial
