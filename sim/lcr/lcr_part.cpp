/*
 * Answers the LCR command frames of a session from a store held in memory, and reads the switches
 * that set this up. Data checks a frame's length and hands it by its first byte to the record
 * blocks or to the table commands; each returns the frames to send back, and an empty list means
 * no answer. A table arrives in parts and replaces the held one only at its empty closing part.
 * Reading goes the other way: 'V' or a download request starts it, and 'S' asks for each further
 * part until an empty one. Logout drops unfinished transfers, keeps the store and writes the dump.
 */
#include "sim/lcr/lcr_part.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace sim::lcr {

namespace {

// Answers to these two go out under the same command byte, while the table commands get answers
// under other letters.
constexpr std::uint8_t kRead = 0x1C, kWrite = 0x1D;
constexpr std::size_t kImageChargeBlock = 1381;

std::string Hex(const Bytes &bytes)
{
    std::string out;
    char two[3];
    for (std::uint8_t b : bytes) {
        std::snprintf(two, sizeof two, "%02X", b);
        out += two;
    }
    return out;
}

// Builds command, payload length as two bytes with the high one first, then the payload. A full
// table part has a payload of 3 + 489 = 492 bytes, so its length bytes are 01 EC.
Bytes Frame(std::uint8_t command, const Bytes &payload)
{
    Bytes out{command, std::uint8_t(payload.size() >> 8), std::uint8_t(payload.size())};
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// Gives 0 for a block that has no fixed body, which Write takes as a reason to refuse it. The
// lengths must agree with the bodies the constructor sets up.
std::size_t BodyLength(std::uint8_t block)
{
    switch (block) {
    case 24: return 39;
    case 100: return 1;
    case 15: return 67;
    default: return 0;
    }
}

} // namespace

const char *LcrUsage()
{
    return "  --lcr-dump FILE      write the LCR store to FILE after each logout\n"
           "  --lcr-server-image FILE  the LCR data server's table image (a small built-in one)\n"
           "  --lcr-bad-status     answer every LCR write with status 1\n"
           "  --lcr-no-table       answer the table read with 'no table'\n"
           "  --lcr-refuse-part K  refuse LCR table part K (counted from 0)\n"
           "  --lcr-short-part K   send table part K one byte short\n";
}

// The result says whether the switch belongs to the LCR side; `bad` says whether its value was
// missing or wrong, and is left untouched for a foreign switch. When a value is taken, `i` moves
// onto it, so the caller's own step then goes past both.
bool TakeLcrOption(int argc, char **argv, int &i, LcrOptions &o, bool &bad)
{
    const std::string arg = argv[i];
    auto value = [&](std::string &out) {
        if (i + 1 >= argc || !*argv[i + 1])
            return false;
        out = argv[++i];
        return true;
    };
    auto count = [&](std::optional<std::size_t> &out) {
        std::string text;
        if (!value(text))
            return false;
        char *end = nullptr;
        const long v = std::strtol(text.c_str(), &end, 10);
        // Since value() has refused an empty text, a stop at the terminator means that the whole
        // text was a number: "12" passes, "12x" does not. Zero is allowed because parts count from
        // 0.
        if (*end || v < 0 || v > 100000)
            return false;
        out = std::size_t(v);
        return true;
    };
    bool ok = true;
    if (arg == "--lcr-dump")
        ok = value(o.dumpPath);
    else if (arg == "--lcr-server-image")
        ok = value(o.serverImagePath);
    else if (arg == "--lcr-bad-status")
        o.faults.badStatus = true;
    else if (arg == "--lcr-no-table")
        o.faults.noTable = true;
    else if (arg == "--lcr-refuse-part")
        ok = count(o.faults.refusePart);
    else if (arg == "--lcr-short-part")
        ok = count(o.faults.shortPartAt);
    else
        return false;
    bad = !ok;
    return true;
}

// The image has 3 + 10 + 1 + 15 bytes ahead of the 1381 of the charge block, 1410 in all. Sent by
// NextPart it makes parts of 489, 489 and 432 bytes, then the empty one.
Bytes ServerImage()
{
    Bytes image;
    image.reserve(32 + kImageChargeBlock);
    image.assign({0x00, 0x01, 0xD0});
    const char name[10] = {'S', 'e', 'r', 'v', 'e', 'r', 0, 0, 0, 0};
    image.insert(image.end(), std::begin(name), std::end(name));
    image.push_back(0xDD);
    // International codes, fixed numbers and zones, each with its lead byte.
    for (std::uint8_t b : {0x00, 0x1C, 0x49, 0xCC, 0xCD, 0x00, 0xD0, 0x00, 0xBB, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xD0})
        image.push_back(b);
    // The provider's charge block: its code, then "no charge" nibbles throughout.
    Bytes block(kImageChargeBlock, 0x99);
    // The block starts with the same three bytes as the image itself, which ties it to the
    // provider entered there.
    block[0] = 0x00;
    block[1] = 0x01;
    block[2] = 0xD0;
    image.insert(image.end(), block.begin(), block.end());
    return image;
}

LcrPart::LcrPart(LcrOptions options) : m_options(std::move(options))
{
    // Every known block exists from the start, so a read before any write gets zeros of the right
    // length instead of silence.
    blocks[24] = Bytes(39, 0);
    blocks[100] = Bytes(1, 0);
    blocks[15] = Bytes(67, 0);
    for (Bytes &slot : providers)
        slot = Bytes(8, 0);
    m_serverImage = ServerImage();
    if (!m_options.serverImagePath.empty()) {
        // A file that cannot be opened yields no bytes, so the test for an empty result covers
        // that case as well as an empty file. The built-in image then stays in place.
        std::ifstream in(m_options.serverImagePath, std::ios::binary);
        Bytes loaded((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad() || loaded.empty())
            std::fprintf(stderr, "pabxsim: cannot read %s, the built-in server image is used\n",
                         m_options.serverImagePath.c_str());
        else
            m_serverImage = std::move(loaded);
    }
}

// A write is answered with the bare result, 1D 00 01 00 for success. Any other command gets a 'U'
// frame, which has D0 ahead of the result.
Bytes LcrPart::Status(std::uint8_t command, std::uint8_t result) const
{
    if (command == kWrite)
        return Frame(kWrite, {result});
    return Frame('U', {0xD0, result});
}

// The length bytes count only what follows the three-byte header: 1C 00 03 18 00 01 announces 3
// and is 6 bytes long. The size test comes first because the length bytes can be read only if they
// are there.
std::vector<Bytes> LcrPart::Data(const sim::pabx::ServiceSession &, const Bytes &frame)
{
    if (frame.size() < 3 || std::size_t(frame[1] << 8 | frame[2]) + 3 != frame.size()) {
        std::fprintf(stderr, "pabxsim: LCR frame with a wrong length dropped\n");
        return {};
    }
    switch (frame[0]) {
    case kRead:
        return Read(frame);
    case kWrite:
        return Write(frame);
    case 'T':
    case 'V':
    case 'S':
        return TableCommand(frame);
    default:
        std::fprintf(stderr, "pabxsim: unknown LCR command 0x%02X dropped\n", frame[0]);
        return {};
    }
}

// A read names the block, then 00 01, and for block 27 also a slot. 1C 00 04 1B 00 01 05 asks for
// slot 5 and gets the same four payload bytes back, followed by the 8 of the entry. A malformed
// read gets no answer, whereas a malformed write gets status 2.
std::vector<Bytes> LcrPart::Read(const Bytes &frame)
{
    if (frame.size() < 6 || frame[4] != 0x00 || frame[5] != 0x01)
        return {};
    const std::uint8_t block = frame[3];
    Bytes payload{block, 0x00, 0x01};
    if (block == 27) {
        if (frame.size() != 7 || frame[6] >= 40)
            return {};
        payload.push_back(frame[6]);
        const Bytes &entry = providers[frame[6]];
        payload.insert(payload.end(), entry.begin(), entry.end());
    } else if (auto it = blocks.find(block); it != blocks.end() && frame.size() == 6) {
        payload.insert(payload.end(), it->second.begin(), it->second.end());
    } else {
        return {};
    }
    return {Frame(kRead, payload)};
}

std::vector<Bytes> LcrPart::Write(const Bytes &frame)
{
    if (frame.size() < 6 || frame[4] != 0x00 || frame[5] != 0x01)
        return {Status(kWrite, 2)};
    // Tested before anything is stored, so a write answered with this fault leaves the store
    // unchanged.
    if (m_options.faults.badStatus)
        return {Status(kWrite, 1)};
    const std::uint8_t block = frame[3];
    const Bytes body(frame.begin() + 6, frame.end());
    if (block == 27) {
        // The slot, then its entry; a slot without entry is left as it is.
        if (body.empty() || body[0] >= 40 || (body.size() != 1 && body.size() != 9))
            return {Status(kWrite, 2)};
        if (body.size() == 9)
            providers[body[0]] = Bytes(body.begin() + 1, body.end());
        return {Status(kWrite, 0)};
    }
    const std::size_t length = BodyLength(block);
    // Block 24 may carry the router's three bytes behind its body.
    if (length == 0 || (body.size() != length && !(block == 24 && body.size() == 42)))
        return {Status(kWrite, 2)};
    // Only the fixed length is kept: of a 42-byte body for block 24 the last three bytes are
    // dropped, and a later read returns 39.
    blocks[block] = Bytes(body.begin(), body.begin() + long(length));
    return {Status(kWrite, 0)};
}

std::vector<Bytes> LcrPart::TableCommand(const Bytes &frame)
{
    if (frame[0] == 'V') {
        // Each 'V' starts again at the first part, even in the middle of a read.
        m_readOffset = 0;
        m_partsOut = 0;
        if (table.empty() || m_options.faults.noTable) {
            m_reading = false;
            return {Frame('W', {0xD0, 0xFF, 0xE0})};
        }
        m_reading = true;
        return {Frame('W', {0xD0, 0x00}), NextPart()};
    }
    if (frame[0] == 'S') {
        // After the empty part, or after "no table", nothing is being read and 'S' stays
        // unanswered.
        if (!m_reading)
            return {};
        return {NextPart()};
    }
    // 'T': a part 'Q' or the download request 'P'.
    if (frame.size() < 6)
        return {Status('T', 2)};
    if (frame[3] == 'P') {
        ++downloadRequests;
        // The data server's table, fetched at once; the PC waits for its parts.
        table = m_serverImage;
        m_readOffset = 0;
        m_partsOut = 0;
        m_reading = true;
        return {Status('T', 0), NextPart()};
    }
    // Counts the data behind the six bytes of command, length, 'Q' and this count itself; it must
    // fill the frame exactly.
    const std::size_t n = std::size_t(frame[4] << 8 | frame[5]);
    if (frame[3] != 'Q' || n + 6 != frame.size())
        return {Status('T', 2)};
    // The refused part is not counted, so sending it again meets the same number and is refused
    // again.
    if (m_options.faults.refusePart && *m_options.faults.refusePart == m_partsIn)
        return {Status('T', 1)};
    ++m_partsIn;
    // Until this closing part arrives, `table` still holds the previous content.
    if (n == 0) {
        table = m_incoming;
        m_incoming.clear();
        m_partsIn = 0;
    } else {
        m_incoming.insert(m_incoming.end(), frame.begin() + 6, frame.end());
    }
    return {Status('T', 0)};
}

// Cuts the next piece from the table and moves the offset on. A table of 1000 bytes goes out as
// 489, 489, 22 and 0; the empty part tells the reader that it has everything and ends the read.
Bytes LcrPart::NextPart()
{
    const std::size_t m = std::min(kPartLength, table.size() - m_readOffset);
    Bytes payload{'Q', std::uint8_t(m >> 8), std::uint8_t(m)};
    payload.insert(payload.end(), table.begin() + long(m_readOffset), table.begin() + long(m_readOffset + m));
    m_readOffset += m;
    if (m == 0)
        m_reading = false;
    Bytes part = Frame('R', payload);
    // The byte is taken off after both lengths were written, so they still announce the full part.
    if (m_options.faults.shortPartAt && *m_options.faults.shortPartAt == m_partsOut)
        part.pop_back();
    ++m_partsOut;
    return part;
}

std::string LcrPart::Dump() const
{
    std::string out;
    for (const auto &[block, body] : blocks)
        out += "block " + std::to_string(block) + " " + Hex(body) + "\n";
    for (int slot = 0; slot < 40; ++slot)
        out += "provider " + std::to_string(slot) + " " + Hex(providers[slot]) + "\n";
    out += "table " + Hex(table) + "\n";
    return out;
}

void LcrPart::Logout(const sim::pabx::ServiceSession &)
{
    // The read offsets need no reset here, since 'V' and 'P' set them before a part is cut.
    m_incoming.clear();
    m_partsIn = 0;
    m_reading = false;
    if (m_options.dumpPath.empty())
        return;
    // A new file put in place, so a reader never sees half of it.
    const std::string temporary = m_options.dumpPath + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << Dump();
        if (!out.flush()) {
            std::fprintf(stderr, "pabxsim: cannot write %s\n", temporary.c_str());
            return;
        }
    }
    std::rename(temporary.c_str(), m_options.dumpPath.c_str());
}

} // namespace sim::lcr
