#pragma once
// The numbers a service call dials: digits, '*' and '#', at most 39 of them (what the
// 40-byte number buffers of the ISDN port hold with their zero).

#include <string_view>

namespace svcclient {

inline constexpr std::size_t kMaxDialStringLength = 39;

constexpr bool IsDialString(std::string_view number)
{
    if (number.size() > kMaxDialStringLength)
        return false;
    for (char c : number)
        if (!((c >= '0' && c <= '9') || c == '*' || c == '#'))
            return false;
    return true;
}

} // namespace svcclient
