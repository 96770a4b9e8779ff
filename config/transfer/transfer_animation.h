#pragma once
// The running pattern of the transfer dialog. The position is one unsigned 32-bit number for
// the whole program, so the pattern goes on where the previous dialog left it.

#include <cstdint>
#include <string>

namespace config::transfer {

// The pattern from `position` to its end followed by its first `position` characters.
std::string AnimationLine(const std::string &pattern, std::uint32_t position);

// One step: forwards for the reading jobs 1, 3, 5, 7, 9, backwards for the others, modulo the
// pattern's length on the unsigned value. An empty pattern leaves the position as it is.
std::uint32_t NextAnimationPosition(std::uint32_t position, std::uint32_t job, std::size_t patternLength);

// The program's animation position.
std::uint32_t &ProgramAnimationPosition();

} // namespace config::transfer
