#include "sim/pabx/block_store.h"

#include <algorithm>

namespace sim::pabx {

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
    if (frame[0] == kRead) {
        const Bytes *block = Find(payload);
        return Frame(kRead, block ? *block : payload);
    }
    // The write goes under the longest stored key it starts with.
    const Bytes *bestKey = nullptr;
    for (const auto &[key, block] : m_blocks)
        if (key.size() <= payload.size() && std::equal(key.begin(), key.end(), payload.begin()) &&
            (!bestKey || key.size() > bestKey->size()))
            bestKey = &key;
    if (bestKey && !refuseWrites)
        m_blocks[*bestKey] = payload;
    return Frame(kWrite, {static_cast<std::uint8_t>(refuseWrites ? 1 : 0)});
}

} // namespace sim::pabx
