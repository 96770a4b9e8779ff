#pragma once
// Who runs the program.
//
//   std::string name = platform::loginName();   // "anna"; "" when the system does not know

#include <string>

namespace platform {

// The login name of the current (effective) user from the user database; empty
// when the user has no entry.
std::string loginName();

} // namespace platform
