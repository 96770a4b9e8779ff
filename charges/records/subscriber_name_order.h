#pragma once
// The order of subscribers 0..998 by their names: named ones first, compared the
// German way without regard to case, then the unnamed ones by number.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace charges {

// rank[subscriber] for subscribers 0..998; names are Windows-1252 bytes.
std::vector<std::int32_t> SubscriberNameRanks(const std::array<std::string, 999> &names);

} // namespace charges
