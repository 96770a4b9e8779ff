#pragma once
// The private folder in which the programs of one user meet: message sockets, the
// target directory and the registered-message table live here. It is
// runtimeFolder() (folders.h), created with mode 0700 and refused when it belongs
// to someone else or is a link.
//
//   std::optional<std::string> dir = platform::runtimeDirectory();   // nullopt: unusable

#include <optional>
#include <string>

namespace platform {

// The folder, created on first use; nullopt (with a reason in *error) when it cannot
// be made private.
std::optional<std::string> runtimeDirectory(std::string *error = nullptr);

// A folder below the runtime folder, created 0700 on first use.
std::optional<std::string> runtimeSubdirectory(const std::string &name, std::string *error = nullptr);

} // namespace platform
