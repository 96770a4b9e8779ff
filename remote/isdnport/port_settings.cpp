/*
 * Reads and writes registry values under a key built from a name and a section. Reads pass through
 * OpenOrCreate before they look for the value, so even a read that ends in the default can add a
 * key. The write hands its key straight to the registry layer and returns that layer's result.
 */
#include "remote/isdnport/port_settings.h"

#include "platform/registry.h"

namespace remote::isdnport {
namespace {

using platform::RegistryRoot;
// Counts the terminating zero, so text read from the registry comes back with at most 259 bytes.
constexpr std::size_t kMaxValueBytes = 260;

std::string KeyOf(std::string_view name, std::string_view section)
{
    return "Software\\Dravo\\" + std::string(name) + "\\" + std::string(section);
}

std::string OpenOrCreate(RegistryRoot root, std::string_view name, std::string_view section)
{
    std::string key = KeyOf(name, section);
    if (!platform::registry::keyExists(root, key))
        platform::registry::createKey(root, key);
    return key;
}

std::string ReadString(RegistryRoot root, std::string_view name, std::string_view section, std::string_view value,
                       std::string_view defaultValue)
{
    const std::string key = OpenOrCreate(root, name, section);
    auto text = platform::registry::readString(root, key, value);
    // Only an absent value gives the default. A stored empty string is returned as it is, and the
    // default itself is not cut to the limit.
    if (!text)
        return std::string(defaultValue);
    // The buffer holds 260 bytes with the terminating zero.
    if (text->size() >= kMaxValueBytes)
        text->resize(kMaxValueBytes - 1);
    return *text;
}

} // namespace

std::string ReadMachineString(std::string_view name, std::string_view section, std::string_view value,
                              std::string_view defaultValue)
{
    return ReadString(RegistryRoot::LocalMachine, name, section, value, defaultValue);
}

bool WriteMachineString(std::string_view name, std::string_view section, std::string_view value,
                        std::string_view text)
{
    return platform::registry::write(RegistryRoot::LocalMachine, KeyOf(name, section), value,
                                     platform::RegistryValue::string(text));
}

std::uint32_t ReadUserNumber(std::string_view name, std::string_view section, std::string_view value,
                             std::uint32_t defaultValue)
{
    const std::string key = OpenOrCreate(RegistryRoot::CurrentUser, name, section);
    // A stored 0 is a value like any other and wins over the default.
    return platform::registry::readDword(RegistryRoot::CurrentUser, key, value).value_or(defaultValue);
}

std::string ReadUserString(std::string_view name, std::string_view section, std::string_view value,
                           std::string_view defaultValue)
{
    return ReadString(RegistryRoot::CurrentUser, name, section, value, defaultValue);
}

} // namespace remote::isdnport
