#pragma once
// The international dialling codes as the LCR table image and the built-in code
// list hold them: a lead byte, then digits one per nibble, first every 1-digit
// code, a 0xC nibble, the 2-digit codes, 0xC, ... and a 0xD nibble at the end.
// A code's position in that order is its international index.

#include <cstddef>
#include <functional>
#include <string_view>

#include "lcr/core/nibbles.h"

namespace lcr {

struct InternationalCodeWalk {
    enum class Status {
        Ended,       // the 0xD was found
        Stopped,     // the caller stopped the walk
        RunsPastEnd, // the bytes ended before the 0xD
        BrokenCode,  // a code ran into a 0xC or 0xD nibble
    };
    Status status = Status::RunsPastEnd;
    std::size_t codes = 0;      // codes handed to the caller
    std::size_t separators = 0; // 0xC nibbles met
    std::size_t length = 0;     // bytes from the lead byte through the one with the 0xD
    bool ended() const { return status == Status::Ended; }
};

// Called with each code's index and digits (as characters); false stops the walk.
using InternationalCodeVisitor = std::function<bool(std::size_t index, std::string_view digits)>;

// Walks the section that starts with its lead byte at section[0]; never reads
// past section's end.
InternationalCodeWalk WalkInternationalCodes(Bytes section, const InternationalCodeVisitor &visit = {});

} // namespace lcr
