#pragma once
// The PABX's configuration as data frames: a store of blocks keyed by what a read request asks
// for ([code][00][01][index bytes...]). Every frame gets exactly one reply. A read request is
// answered with the stored block under its key, or, when nothing is stored, with the request's
// own payload (which no record takes). A write, clear or end frame is applied to the store
// (under the longest stored key it starts with) and answered 1D 00 01 00. Every frame is
// recorded. Its own simple coding, so that it checks the product's.

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace sim::pabx {

using Bytes = std::vector<std::uint8_t>;

class BlockStore {
public:
    static constexpr std::uint8_t kRead = 0x1C;
    static constexpr std::uint8_t kWrite = 0x1D;

    // A read reply payload for `key` (the request's payload); it must start with the key.
    void Put(const Bytes &key, const Bytes &block) { m_blocks[key] = block; }
    const Bytes *Find(const Bytes &key) const;

    // The reply to one data frame; an empty result for a frame that is not a data frame.
    Bytes Answer(const Bytes &frame);

    const std::vector<Bytes> &Frames() const { return m_frames; }
    // Writes answer "refused" (1D 00 01 01) while set.
    bool refuseWrites = false;
    // Told of every data frame as it arrives.
    std::function<void(const Bytes &)> onFrame;

private:
    std::map<Bytes, Bytes> m_blocks;
    std::vector<Bytes> m_frames;
};

Bytes Frame(std::uint8_t command, const Bytes &payload);

} // namespace sim::pabx
