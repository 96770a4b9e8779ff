#pragma once
// Isdnport's registry helpers: values under "Software\Dravo\<name>\<section>",
// of the local machine or the current user. Reading a key that is missing
// creates it, as the port always has; values up to 260 bytes are read.

#include <cstdint>
#include <string>
#include <string_view>

namespace remote::isdnport {

std::string ReadMachineString(std::string_view name, std::string_view section, std::string_view value,
                              std::string_view defaultValue = {});
bool WriteMachineString(std::string_view name, std::string_view section, std::string_view value,
                        std::string_view text);
std::uint32_t ReadUserNumber(std::string_view name, std::string_view section, std::string_view value,
                             std::uint32_t defaultValue);
std::string ReadUserString(std::string_view name, std::string_view section, std::string_view value,
                           std::string_view defaultValue = {});

} // namespace remote::isdnport
