#pragma once
// Numbered lists in the program's INI profile ("AreaCode0", "AreaCode1", ...; "Provider0",
// ...), read and written through the program's one profile writer.

#include <string>
#include <string_view>
#include <vector>

namespace platform {
class AppProfile;
}

namespace charges {

// The values of prefix0, prefix1, ... up to the first empty one.
std::vector<std::string> ReadIndexedList(const platform::AppProfile &profile, std::string_view section,
                                         std::string_view prefix);
// Empties prefix0, ... up to the first empty one, then writes the entries in order.
// False when a value could not be stored.
bool WriteIndexedList(platform::AppProfile &profile, std::string_view section, std::string_view prefix,
                      const std::vector<std::string> &entries);

} // namespace charges
