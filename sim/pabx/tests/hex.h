#pragma once
// Bytes written as hex pairs with blanks between them, as the byte examples are.

#include "sim/pabx/block_store.h"

#include <sstream>
#include <string>

namespace sim::pabx::testing {

inline Bytes Hex(const std::string &text)
{
    std::istringstream in(text);
    Bytes out;
    std::string two;
    while (in >> two)
        out.push_back(static_cast<std::uint8_t>(std::stoul(two, nullptr, 16)));
    return out;
}

} // namespace sim::pabx::testing
