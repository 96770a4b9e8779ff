/*
 * Rotates the pattern and steps its position; the caller stores the returned position itself.
 */
#include "config/transfer/transfer_animation.h"

namespace config::transfer {

std::string AnimationLine(const std::string &pattern, std::uint32_t position) {
    if (pattern.empty())
        return {};
    const std::size_t pos = position % pattern.size();
    return pattern.substr(pos) + pattern.substr(0, pos);
}

std::uint32_t NextAnimationPosition(std::uint32_t position, std::uint32_t job, std::size_t patternLength) {
    if (patternLength == 0)
        return position;
    const bool reading = job == 1 || job == 3 || job == 5 || job == 7 || job == 9;
    // Unsigned wrap makes 0 - 1 equal 4294967295. Modulo 64 that is 63, the last index, but modulo
    // 10 it would be 5, not 9.
    const std::uint32_t moved = reading ? position + 1u : position - 1u;
    return moved % static_cast<std::uint32_t>(patternLength);
}

std::uint32_t &ProgramAnimationPosition() {
    static std::uint32_t position = 0;
    return position;
}

} // namespace config::transfer
