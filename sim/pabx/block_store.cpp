#include "sim/pabx/block_store.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace sim::pabx {

// What the PABX knows of a record code: how many head bytes name one record (code, 00, 01 and
// the index bytes), and how long the record is when several stand in one frame (0: it runs to
// the end of the frame).
struct RecordKind {
    std::uint8_t code;
    std::uint8_t headLength;
    std::uint8_t length;
};

namespace {

constexpr RecordKind kKinds[] = {
    {1, 5, 0},   // port: module, port
    {3, 6, 0},   // external number: module, port, number index
    {4, 6, 0},   // subscriber before 4.00: digit count and two digits of its number
    {5, 5, 0},   // call distribution list: service, variant
    {6, 5, 0},   // door bell list: list number, variant
    {7, 5, 0},   // team list: team, variant
    {8, 4, 0},   // speed dial: index
    {9, 4, 0},   // denied number: index
    {10, 4, 0},  // exception number: index
    {11, 3, 0},  // global block 1: charges
    {12, 6, 0},  // charge counter: digit count and two digits of the number
    {13, 6, 0},  // call forwarding: module, port, number index or '*'
    {15, 3, 0},  // global block 5: remote access
    {16, 3, 0},  // global block 0: identity
    {17, 3, 0},  // global block 2: music on hold, PIN before 4.00, local code
    {18, 4, 0},  // global blocks 3 and 6: 0 trunk code, 1 service number
    {19, 3, 0},  // global block 4: the PABX's clock
    {20, 5, 0},  // calendar day: calendar, day
    {21, 4, 0},  // carrier: number
    {22, 4, 0},  // LCR exception: index
    {24, 3, 0},  // LCR switch
    {25, 4, 0},  // signal input: number
    {26, 4, 0},  // switching contact: number
    {28, 4, 0},  // emergency number: index
    {29, 4, 0},  // direct call: index
    {30, 5, 0},  // subscriber: 0, entry
    {31, 4, 11}, // PIN: 0 access, 1 external
    {32, 4, 6},  // system timer: 0 call forwarding, 1 group call
    {50, 5, 0},  // phonebook entry: index high, low
    {52, 5, 0},  // phonebook settings
    {55, 5, 0},  // display text: index high, low (byte 1 = 1: the character set)
};

// Codes of the count records of the two long lists and of the entries they count.
constexpr std::uint8_t kPhonebookCount = 51, kPhonebookEntry = 50;
constexpr std::uint8_t kDisplayCount = 56, kDisplayText = 55;

bool Is(const Bytes &p, std::initializer_list<std::uint8_t> bytes)
{
    return p.size() >= bytes.size() && std::equal(bytes.begin(), bytes.end(), p.begin());
}

} // namespace

const RecordKind *BlockStore::KindOf(std::uint8_t code) const
{
    if (std::find(missingCodes.begin(), missingCodes.end(), code) != missingCodes.end())
        return nullptr;
    for (const RecordKind &k : kKinds)
        if (k.code == code)
            return &k;
    return nullptr;
}

Bytes Frame(std::uint8_t command, const Bytes &payload)
{
    Bytes out(3 + payload.size());
    out[0] = command;
    out[1] = static_cast<std::uint8_t>(payload.size() >> 8);
    out[2] = static_cast<std::uint8_t>(payload.size());
    std::copy(payload.begin(), payload.end(), out.begin() + 3);
    return out;
}

const Bytes *BlockStore::Find(const Bytes &key) const
{
    const auto it = m_blocks.find(key);
    return it == m_blocks.end() ? nullptr : &it->second;
}

void BlockStore::EraseCode(std::uint8_t code, std::uint8_t second)
{
    std::erase_if(m_blocks, [&](const auto &entry) { return entry.first[0] == code && entry.first[1] == second; });
}

std::size_t BlockStore::CountCode(std::uint8_t code, std::uint8_t second) const
{
    return static_cast<std::size_t>(std::count_if(m_blocks.begin(), m_blocks.end(), [&](const auto &entry) {
        return entry.first[0] == code && entry.first[1] == second;
    }));
}

Bytes BlockStore::Answer(const Bytes &frame)
{
    if (frame.size() < 3 || (frame[0] != kRead && frame[0] != kWrite))
        return {};
    const std::size_t length = (static_cast<std::size_t>(frame[1]) << 8) | frame[2];
    if (length + 3 != frame.size())
        return {};
    m_frames.push_back(frame);
    if (onFrame)
        onFrame(frame);
    const Bytes payload(frame.begin() + 3, frame.end());
    if (frame[0] == kRead)
        return Frame(kRead, Read(payload));
    const bool accepted = !refuseWrites && Write(payload);
    return Frame(kWrite, {static_cast<std::uint8_t>(accepted ? 0 : 1)});
}

Bytes BlockStore::Read(const Bytes &payload) const
{
    // The two long lists are asked for their length: the number of entries held.
    for (const auto &[countCode, entryCode] : {std::pair{kPhonebookCount, kPhonebookEntry}, std::pair{kDisplayCount, kDisplayText}})
        if (payload == Bytes{countCode, 0, 0}) {
            const std::size_t n = CountCode(entryCode, 0);
            return {countCode, 0, 1, static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)};
        }
    Bytes reply;
    for (std::size_t at = 0; at < payload.size();) {
        const RecordKind *kind = KindOf(payload[at]);
        if (!kind || payload.size() - at < kind->headLength)
            return payload;
        const Bytes *block = Find(Bytes(payload.begin() + at, payload.begin() + at + kind->headLength));
        if (!block)
            return payload;
        reply.insert(reply.end(), block->begin(), block->end());
        at += kind->headLength;
    }
    return reply;
}

bool BlockStore::Write(const Bytes &p)
{
    // Frames that act on a whole list rather than on one record.
    if (Is(p, {30, 0, 1, 0xFF, 0xFF}) && p.size() == 5) { // all subscribers are cleared
        EraseCode(30, 0);
        return true;
    }
    if (p == Bytes{4, 0, 1, 0}) { // the same before 4.00
        EraseCode(4, 0);
        return true;
    }
    // A long list is sent as its count (the old entries go), the entries, and an end mark.
    for (const auto &[countCode, entryCode] : {std::pair{kPhonebookCount, kPhonebookEntry}, std::pair{kDisplayCount, kDisplayText}}) {
        if (Is(p, {countCode, 0, 1}) && p.size() >= 5) {
            EraseCode(entryCode, 0);
            return true;
        }
        if (p == Bytes{countCode, 1, 0})
            return true;
    }
    // Otherwise the frame holds records, each stored under its head; a frame with a record the
    // PABX does not know changes nothing.
    std::vector<std::pair<Bytes, Bytes>> records;
    for (std::size_t at = 0; at < p.size();) {
        const RecordKind *kind = KindOf(p[at]);
        if (!kind || p.size() - at < kind->headLength)
            return false;
        const std::size_t end = kind->length ? std::min(p.size(), at + kind->length) : p.size();
        records.emplace_back(Bytes(p.begin() + at, p.begin() + at + kind->headLength), Bytes(p.begin() + at, p.begin() + end));
        at = end;
    }
    for (auto &[key, block] : records)
        m_blocks[key] = std::move(block);
    return true;
}

std::string HexOf(const Bytes &bytes)
{
    std::string out;
    for (std::uint8_t b : bytes) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", b);
        out += two;
    }
    return out;
}

void BlockStore::Dump(std::ostream &out) const
{
    for (const auto &[key, block] : m_blocks)
        out << HexOf(block) << '\n';
}

} // namespace sim::pabx
