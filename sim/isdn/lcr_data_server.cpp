/*
 * Plays the answering side of one tariff download. Blocks from the caller gather in m_pending
 * until they look like a whole request, which is parsed into masked provider codes. The codes
 * select the charge blocks of a generated image, or a fixed image is used instead, and the
 * configured fault may then change data or clearing reason. m_clear is set in the same call that
 * returns the parts, and once it is set all later input is ignored, so a peer answers one request
 * at most.
 */
#include "sim/isdn/lcr_data_server.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace sim::isdn {

namespace {

// Length of the whole block: a zero byte, two code bytes and 1378 bytes of 0x99 filler.
constexpr std::size_t ChargeBlockLength = 1381;
// Drops the low half of the high byte, so 0xD512 and 0xD012 count as the same provider. Both sides
// of a comparison must be masked.
constexpr std::uint16_t CodeMask = 0xF0FF;
constexpr std::size_t ExtraBytes = 64 * 1024;

// Provider 0 gives 0xD010, stored low byte first as 10 D0. With the option's limit of 150
// providers the low byte ends at 0xA5 and never carries into the high byte.
std::uint16_t codeOf(int i) { return std::uint16_t((0x10 + i) | (0xD0 << 8)) & CodeMask; }

}  // namespace

// An empty list is a valid result, distinct from nullopt. For example 01 41 DD 12 D5 DD has the
// name "A" and one pair, 0xD512, which is masked to 0xD012.
std::optional<std::vector<std::uint16_t>> ParseDataServerRequest(std::span<const std::uint8_t> request)
{
    if (request.size() < 4 || request[0] != 0x01) return std::nullopt;
    std::size_t at = 1;
    // DD lies outside the printable range, so the first one found must end the name.
    while (at < request.size() && request[at] != 0xDD) {
        if (request[at] < 0x20 || request[at] > 0x7E) return std::nullopt;
        ++at;
    }
    const std::size_t nameLength = at - 1;
    if (nameLength < 1 || nameLength > 32 || at >= request.size()) return std::nullopt;
    // This wraps round when the first DD is the last byte. The size test that opens the next
    // condition rejects that case before the value is used.
    const std::size_t pairs = request.size() - at - 2;  // between the two DD bytes
    if (request.size() < at + 2 || request.back() != 0xDD || pairs % 2) return std::nullopt;
    std::vector<std::uint16_t> wanted;
    for (std::size_t p = at + 1; p + 1 < request.size(); p += 2)
        wanted.push_back(std::uint16_t(request[p] | request[p + 1] << 8) & CodeMask);
    return wanted;
}

// Charge blocks follow provider order, not request order; a code wanted twice gets one block and
// an unknown code none. With 40 providers and one match the size is 1 + 40 * 12 + 1 + 15 + 1381 =
// 1878 bytes.
Bytes DataServerImage(int providers, const std::vector<std::uint16_t> &wanted)
{
    Bytes image{0x00};
    for (int i = 0; i < providers; ++i) {
        const std::uint16_t code = codeOf(i);
        image.push_back(std::uint8_t(code));
        image.push_back(std::uint8_t(code >> 8));
        char name[16];
        std::snprintf(name, sizeof name, "Netz %02d", i + 1);
        // The name field has a fixed width of ten: "Netz 01" fills seven bytes and three zeros
        // remain. No terminator is copied.
        Bytes field(10, 0);
        std::memcpy(field.data(), name, std::min<std::size_t>(10, std::strlen(name)));
        image.insert(image.end(), field.begin(), field.end());
    }
    image.push_back(0xDD);
    // International codes (lead byte, four 0xC ends, 0xD), fixed numbers, zones (twelve 0xA).
    for (std::uint8_t b : {0x00, 0x1C, 0x49, 0xCC, 0xCD, 0x00, 0xD0, 0x00, 0xBB, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xD0})
        image.push_back(b);
    for (int i = 0; i < providers; ++i) {
        const std::uint16_t code = codeOf(i);
        if (std::find(wanted.begin(), wanted.end(), code) == wanted.end()) continue;
        Bytes block(ChargeBlockLength, 0x99);
        block[0] = 0x00;
        block[1] = std::uint8_t(code);
        block[2] = std::uint8_t(code >> 8);
        image.insert(image.end(), block.begin(), block.end());
    }
    return image;
}

std::vector<Bytes> LcrDataServer::received(std::span<const std::uint8_t> message)
{
    if (m_clear) return {};
    // Append before counting, since the two DD bytes may arrive in different blocks. The 1024-byte
    // limit below ends the wait for input that never completes.
    m_pending.insert(m_pending.end(), message.begin(), message.end());
    // A request ends with its second DD; wait for it.
    if (std::count(m_pending.begin(), m_pending.end(), 0xDD) < 2 && m_pending.size() < 1024) return {};
    // Recorded before parsing, so that requests() also shows malformed ones.
    m_requests.push_back(m_pending);
    const auto wanted = ParseDataServerRequest(m_pending);
    m_pending.clear();
    if (!wanted) {
        m_clear = BadRequestReason;
        return {};
    }
    return answer(*wanted);
}

std::vector<Bytes> LcrDataServer::answer(const std::vector<std::uint16_t> &wanted)
{
    Bytes image = m_options.image.empty() ? DataServerImage(m_options.providers, wanted) : m_options.image;
    // Set ahead of the switch so that every fault path clears the call; NoData returns no parts
    // but still ends it.
    m_clear = NormalClearing;
    switch (m_options.fault) {
    case DataServerFault::None: break;
    case DataServerFault::OtherReason: m_clear = m_options.otherReason; break;
    case DataServerFault::NoData: return {};
    case DataServerFault::TooMuch: image.insert(image.end(), ExtraBytes, 0x99); break;
    case DataServerFault::HangUpMidway: image.resize(image.size() / 2); break;
    }
    return inParts(image);
}

// The last part may be shorter: 3259 bytes at 2048 give 2048 and 1211. Empty input gives no parts,
// and a part length of 0 counts as 1 so that the loop advances.
std::vector<Bytes> LcrDataServer::inParts(const Bytes &bytes) const
{
    std::vector<Bytes> parts;
    const std::size_t length = std::max<std::size_t>(1, m_options.partLength);
    for (std::size_t at = 0; at < bytes.size(); at += length)
        parts.emplace_back(bytes.begin() + std::ptrdiff_t(at),
                           bytes.begin() + std::ptrdiff_t(std::min(bytes.size(), at + length)));
    return parts;
}

FarEnd LcrDataServer::farEnd(const DataServerOptions &options)
{
    FarEnd end;
    end.name = "LcrServer";
    end.number = options.number;
    end.rawB3 = true;
    // The options are captured by value because the factory outlives the caller's reference; each
    // peer starts with its own empty state.
    end.makePeer = [options] { return std::make_unique<LcrDataServer>(options); };
    return end;
}

// A known switch returns true even when its value is bad, and `i` then stands on the value. The
// caller must look at `bad` as well, since `o` may already have been changed.
bool TakeDataServerOption(int argc, char **argv, int &i, DataServerOptions &o, bool &bad)
{
    const std::string arg = argv[i];
    const char *v = i + 1 < argc ? argv[i + 1] : nullptr;
    bad = false;
    if (arg == "--data-server") {
        const std::string number = v ? v : "";
        bad = number.empty() || number.size() > 32 || number.find_first_not_of("0123456789") != std::string::npos;
        o.number = number;
    } else if (arg == "--data-server-providers") {
        char *end = nullptr;
        const long n = v ? std::strtol(v, &end, 10) : -1;
        bad = !v || *end || n < 0 || n > 150;
        o.providers = int(n);
    } else if (arg == "--data-server-image") {
        std::ifstream in(v ? v : "", std::ios::binary);
        o.image.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // A file that cannot be opened reads as empty, so it is rejected here too.
        bad = !v || in.bad() || o.image.empty();
    } else if (arg == "--data-server-fault") {
        const std::string f = v ? v : "";
        if (f == "reason-3495") o.fault = DataServerFault::OtherReason;
        else if (f == "no-data") o.fault = DataServerFault::NoData;
        else if (f == "too-much") o.fault = DataServerFault::TooMuch;
        else if (f == "hang-up-midway") o.fault = DataServerFault::HangUpMidway;
        else bad = true;
    } else {
        return false;
    }
    ++i;
    return true;
}

const char *DataServerUsage()
{
    return "LCR data server:\n"
           "--data-server DIGITS           calls to this number reach the LCR data server\n"
           "--data-server-providers N      the providers it knows (40)\n"
           "--data-server-image FILE       it serves this image as it stands\n"
           "--data-server-fault F          reason-3495 | no-data | too-much | hang-up-midway\n"
           "                               (--far-end LcrServer --no-answer: it never answers)\n";
}

}  // namespace sim::isdn
