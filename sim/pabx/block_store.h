#pragma once
// The PABX's configuration as data frames: a store of records keyed by the head that a read
// request names ([code][00][01][index bytes...]). Every frame gets exactly one reply, and every
// frame is recorded.
//
// A read request names one record, or several in a row (the global blocks 7 and 8 ask for two
// timer records and the PIN record at once); the reply holds the named records in that order.
// When one of them is not stored the reply is the request's own payload, which no record takes.
// A write is split into its records the same way and each is stored under its head; the clear
// and list frames do what the PABX does with them (see the .cpp). Writes are answered
// 1D 00 01 00, or 1D 00 01 01 when refused. Its own simple coding, so that it checks the
// product's.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace sim::pabx {

using Bytes = std::vector<std::uint8_t>;
struct RecordKind;

class BlockStore {
public:
    static constexpr std::uint8_t kRead = 0x1C;
    static constexpr std::uint8_t kWrite = 0x1D;

    // A record as a read reply carries it; it must start with the head that names it.
    void Put(const Bytes &key, const Bytes &block) { m_blocks[key] = block; }
    const Bytes *Find(const Bytes &key) const;
    const std::map<Bytes, Bytes> &Blocks() const { return m_blocks; }

    // The reply to one data frame; an empty result for a frame that is not a data frame.
    Bytes Answer(const Bytes &frame);

    const std::vector<Bytes> &Frames() const { return m_frames; }
    // Writes answer "refused" (1D 00 01 01) and change nothing while set.
    bool refuseWrites = false;
    // Record codes this firmware step does not have: read as unknown, their writes refused.
    std::vector<std::uint8_t> missingCodes;
    // Told of every data frame as it arrives.
    std::function<void(const Bytes &)> onFrame;

    // Every stored record, one line of hex digits each, in the order of their heads.
    void Dump(std::ostream &out) const;

private:
    const RecordKind *KindOf(std::uint8_t code) const;
    Bytes Read(const Bytes &payload) const;
    bool Write(const Bytes &payload);
    void EraseCode(std::uint8_t code, std::uint8_t second);
    std::size_t CountCode(std::uint8_t code, std::uint8_t second) const;

    std::map<Bytes, Bytes> m_blocks;
    std::vector<Bytes> m_frames;
};

Bytes Frame(std::uint8_t command, const Bytes &payload);
// Two lower-case hex digits a byte, as the frame log and the store dump write them.
std::string HexOf(const Bytes &bytes);

} // namespace sim::pabx
