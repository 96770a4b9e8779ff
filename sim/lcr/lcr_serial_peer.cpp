/*
 * Plays the PABX end of two serial protocols, without touching the line itself. Receive adds the
 * new bytes to a buffer, cuts complete records or frames out of it and returns the answers in
 * order; an incomplete rest waits for the next call. HandleRecord and HandleMessage interpret one
 * unit each and fill the same store, collecting the table apart and taking it over only at the end
 * message. The faults are applied on the way, by counting units received and frames sent.
 * TakeCompleted tells the caller that a transfer has ended.
 */
#include "sim/lcr/lcr_serial_peer.h"

#include <cstdio>

namespace sim::lcr {

namespace {

constexpr char kStx = 0x02, kEtx = 0x03, kAck = 0x06, kNak = 0x15;
constexpr unsigned char kStart = 0xA5;

// Small letters give -1, so a record written with them is refused.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The number in `digits` hexadecimal characters at `at`, -1 when one is no capital hex digit.
long HexField(const std::string &text, std::size_t at, std::size_t digits)
{
    if (at + digits > text.size())
        return -1;
    long value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        const int d = HexValue(text[at + i]);
        if (d < 0)
            return -1;
        value = value * 16 + d;
    }
    return value;
}

// Sums the characters as they stand, not the bytes they spell, and gives the value that brings the
// sum to a multiple of 256. For "00000001" the sum is 385, or 0x181, so the result is "7F". The
// last mask turns 256 into 00.
std::string SumOf(std::string_view text)
{
    unsigned sum = 0;
    for (unsigned char c : text)
        sum += c;
    char out[4];
    std::snprintf(out, sizeof out, "%02X", (256 - (sum & 0xFF)) & 0xFF);
    return out;
}

} // namespace

LcrSerialPeer::LcrSerialPeer(SerialProtocol protocol, SerialFaults faults, std::string readTable)
    : m_protocol(protocol), m_faults(std::move(faults)), m_readTable(std::move(readTable))
{
}

std::string LcrSerialPeer::Greeting()
{
    return "\r\nTRANS K120 LCR\x03\r\n";
}

// Reading clears the mark, so a transfer is reported once.
bool LcrSerialPeer::TakeCompleted()
{
    const bool done = m_completed;
    m_completed = false;
    return done;
}

// Each refusal uses up one of those set for this number; when none are left, the number is handled
// normally.
bool LcrSerialPeer::Refuse(int number)
{
    auto it = m_faults.nakAt.find(number);
    if (it == m_faults.nakAt.end() || it->second <= 0)
        return false;
    --it->second;
    return true;
}

// A read from the line may end anywhere in a record or frame, so the bytes are joined to what was
// left over before.
std::vector<LcrSerialPeer::Answer> LcrSerialPeer::Receive(std::string_view bytes)
{
    m_in.append(bytes);
    return m_protocol == SerialProtocol::Records ? RecordsReceive() : PortV24Receive();
}

// ---- The record protocol ----

std::vector<LcrSerialPeer::Answer> LcrSerialPeer::RecordsReceive()
{
    std::vector<Answer> out;
    // Until the PC acknowledges the greeting, all else is thrown away. The ACK opens a new
    // transfer with a fresh count and an empty table, and bytes right behind it are already
    // treated as records.
    if (!m_greeted) {
        const auto ack = m_in.find(kAck);
        if (ack == std::string::npos) {
            m_in.clear();
            return out;
        }
        m_in.erase(0, ack + 1);
        m_greeted = true;
        m_count = 0;
        m_table.clear();
    }
    for (;;) {
        const auto stx = m_in.find(kStx);
        if (stx == std::string::npos) {
            m_in.clear();
            break;
        }
        const auto end = m_in.find(std::string{kEtx, '\r'}, stx);
        if (end == std::string::npos) {
            // Drops the noise before the STX but keeps the begun record until its ETX and CR
            // arrive.
            m_in.erase(0, stx);
            break;
        }
        const std::string record = m_in.substr(stx + 1, end - stx - 1);
        m_in.erase(0, end + 2);
        const std::string answer = HandleRecord(record);
        if (!answer.empty())
            out.push_back({answer});
    }
    return out;
}

// Counting, silence and refusal come before the content is looked at, so a record hit by a fault
// changes nothing in the store.
std::string LcrSerialPeer::HandleRecord(const std::string &record)
{
    ++m_count;
    if (m_faults.silentAt && m_count >= m_faults.silentAt)
        return {};
    if (Refuse(m_count))
        return std::string(1, kNak);
    if (record == "LCR 00")
        return std::string(1, kAck) + "GO";
    if (record.size() < 3 || record[0] != ':') {
        m_complaints.push_back("unknown record " + record);
        return std::string(1, kNak);
    }
    // Leaves out the colon in front and the two checksum digits behind: ":000000017F" gives
    // "00000001".
    const std::string text = record.substr(1, record.size() - 3);
    if (SumOf(text) != record.substr(record.size() - 2)) {
        m_complaints.push_back("bad checksum in " + record);
        return std::string(1, kNak);
    }
    if (text.rfind("990000020", 0) == 0 && text.size() == 10) {
        m_store.lcrSwitch = text[9] == '1';
    } else if (text.rfind("8B000002", 0) == 0 && text.size() == 10) {
        // "8B00000223" sets mode 2 and depth 3; the depth is a hex digit, so it can reach 15.
        m_store.fallbackMode = text[8] - '0';
        m_store.totalDepth = int(HexField(text, 9, 1));
    } else if (text == "00000001") {
        m_store.table = m_table;
        m_store.complete = true;
        ++m_store.transfers;
        m_completed = true;
        // The next transfer needs a new greeting and ACK, which also empties m_table.
        m_greeted = false;
    } else {
        // A data record holds count, offset, "00" and the bytes in hex: "19001900" and 50 digits
        // are 25 bytes for offset 25. The offset must equal what has been collected, so gaps and
        // repeats are refused. A text too short for these fields gives -1 and is refused before
        // compare, which would throw for a position past the end.
        const long count = HexField(text, 0, 2), offset = HexField(text, 2, 4);
        if (count < 1 || count > 25 || offset != long(m_table.size()) || text.compare(6, 2, "00") != 0 ||
            text.size() != std::size_t(8 + 2 * count)) {
            m_complaints.push_back("bad data record " + record);
            return std::string(1, kNak);
        }
        for (long i = 0; i < count; ++i) {
            const long b = HexField(text, std::size_t(8 + 2 * i), 2);
            if (b < 0) {
                m_complaints.push_back("bad data record " + record);
                return std::string(1, kNak);
            }
            m_table += char(b);
        }
    }
    return std::string(1, kAck);
}

// ---- The serial link protocol ----

std::string LcrSerialPeer::Frame(const std::string &message)
{
    ++m_answers;
    unsigned char check = static_cast<unsigned char>(message.size());
    for (unsigned char c : message)
        check ^= c;
    std::string frame;
    frame += char(kStart);
    frame += char(message.size() + (m_answers == m_faults.lyingAt ? 1 : 0));
    frame += message;
    frame += char(check);
    if (m_answers == m_faults.shortAt)
        frame.resize(frame.size() - 2);
    return frame;
}

std::vector<LcrSerialPeer::Answer> LcrSerialPeer::PortV24Receive()
{
    std::vector<Answer> out;
    std::size_t at = 0;
    while (at < m_in.size()) {
        // Bytes before a start byte are skipped; a start byte whose length has not arrived yet
        // ends the loop and stays buffered.
        if (static_cast<unsigned char>(m_in[at]) != kStart || at + 2 > m_in.size()) {
            if (static_cast<unsigned char>(m_in[at]) != kStart) {
                ++at;
                continue;
            }
            break;
        }
        const std::size_t n = static_cast<unsigned char>(m_in[at + 1]);
        if (at + n + 3 > m_in.size())
            break;
        const std::string message = m_in.substr(at + 2, n);
        unsigned char check = static_cast<unsigned char>(n);
        for (unsigned char c : message)
            check ^= c;
        if (n == 0 || check != static_cast<unsigned char>(m_in[at + 2 + n])) {
            m_complaints.push_back("bad frame");
            // Moves on by one byte only, because a chance A5 may have been taken for a start and
            // the real frame may begin inside the supposed one.
            ++at;
            continue;
        }
        at += n + 3;
        const std::string answer = HandleMessage(message);
        if (!answer.empty())
            out.push_back({answer});
    }
    m_in.erase(0, at);
    return out;
}

std::string LcrSerialPeer::HandleMessage(const std::string &m)
{
    ++m_count;
    if (m_faults.silentAt && m_count >= m_faults.silentAt)
        return {};
    const auto code = static_cast<unsigned char>(m[0]);
    // The settings open a send and discard parts collected before. The last byte holds the mode in
    // its high half and, for mode 2 only, the depth in its low half: 0x23 gives mode 2 and depth
    // 3, 0x13 gives mode 1 and depth 0.
    if (code == 0x32 && m.size() == 4 && m[1] == 1) {
        m_store.lcrSwitch = m[2] != 0;
        const int mode = static_cast<unsigned char>(m[3]);
        m_store.fallbackMode = mode >> 4;
        m_store.totalDepth = (mode >> 4) == 2 ? (mode & 0x0F) : 0;
        m_reading = false;
        m_table.clear();
        m_expectSequence = 0;
        return Frame("\x02") + Frame("\x03");
    }
    if (code == 0x32 && m.size() == 2 && m[1] == 0) {
        // The PABX gives what it holds: the last table sent, else the one it started with.
        if (m_store.complete)
            m_readTable = m_store.table;
        m_reading = true;
        m_readOffset = 0;
        m_readSequence = 0;
        return Frame("\x02");
    }
    // Each 0x05 fetches one part of up to 25 bytes, numbered from 1. A table of 100 bytes takes
    // four, and the fifth request gets 0x08 and ends the read.
    if (code == 0x05 && m.size() == 1 && m_reading) {
        if (m_readOffset >= m_readTable.size()) {
            m_reading = false;
            ++m_store.transfers;
            m_completed = true;
            return Frame("\x08");
        }
        const std::size_t n = std::min<std::size_t>(25, m_readTable.size() - m_readOffset);
        std::string part{'\x04', char(++m_readSequence), char(n)};
        part += m_readTable.substr(m_readOffset, n);
        m_readOffset += n;
        return Frame(part);
    }
    // The first part carries sequence 0 but is number 1 for the faults. The expected sequence
    // moves on only when a part is accepted, so a refused one can be sent again unchanged; on the
    // wire it wraps after 255.
    if (code == 0x04 && m.size() >= 4) {
        // Parts count from 1 by their sequence: a part sent once more keeps its number.
        if (Refuse(m_expectSequence + 1) || static_cast<unsigned char>(m[1]) != (m_expectSequence & 0xFF) ||
            static_cast<unsigned char>(m[2]) != m.size() - 3) {
            m_complaints.push_back("table part refused");
            return Frame("\x09");
        }
        ++m_expectSequence;
        m_table += m.substr(3);
        return Frame("\x05");
    }
    // Takes over the collected parts as the stored table, which later reads then return.
    if (code == 0x07 && m.size() == 1) {
        m_store.table = m_table;
        m_store.complete = true;
        ++m_store.transfers;
        m_completed = true;
        return Frame("\x08");
    }
    // A 0x05 with no read in progress also ends here and gets no answer.
    m_complaints.push_back("unknown message");
    return {};
}

} // namespace sim::lcr
