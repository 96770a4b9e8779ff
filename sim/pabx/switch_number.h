#pragma once
// The number a simulator switch takes: decimal, the whole text, 0 to max. One reader for
// every command of pabxsim, so they all refuse the same bad values.

#include <cerrno>
#include <cstdlib>

namespace sim::pabx {

template <typename Number>
bool TakeSwitchNumber(const char *text, Number &out, long max = 1000000)
{
    if (!text)
        return false;
    char *end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < 0 || v > max)
        return false;
    out = static_cast<Number>(v);
    return true;
}

} // namespace sim::pabx
