#pragma once
// One direction of a B channel at its line rate: a block handed over while the channel is busy
// waits for the blocks before it, and has crossed once its last byte has.

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace sim::isdn {

class BChannelPacer {
public:
    static constexpr std::int64_t BytesPerSecond = 8000;

    // The time (in microseconds of the exchange's clock) at which a block of `bytes` handed over
    // at `nowUs` has crossed.
    std::int64_t crossed(std::int64_t nowUs, std::size_t bytes)
    {
        m_freeAtUs = std::max(m_freeAtUs, nowUs) + std::int64_t(bytes) * 1'000'000 / BytesPerSecond;
        return m_freeAtUs;
    }

private:
    std::int64_t m_freeAtUs = 0;
};

} // namespace sim::isdn
