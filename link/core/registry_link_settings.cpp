/*
 * Keeps the link settings in one fixed key under the local machine root, passing each call on to
 * the platform's registry functions. No key handle is held between calls: every read and write
 * names root and key again. The two open calls therefore leave nothing to close; one checks that
 * the key exists, the other creates it.
 */
#include "link/core/registry_link_settings.h"

#include "platform/registry.h"

namespace pabxlink {
namespace {
constexpr auto kRoot = platform::RegistryRoot::LocalMachine;
}

bool RegistryLinkSettings::openForRead()
{
    return platform::registry::keyExists(kRoot, kLinkSettingsKey);
}

bool RegistryLinkSettings::openOrCreate()
{
    return platform::registry::createKey(kRoot, kLinkSettingsKey);
}

std::optional<std::string> RegistryLinkSettings::readString(std::string_view name)
{
    return platform::registry::readString(kRoot, kLinkSettingsKey, name);
}

std::optional<std::uint32_t> RegistryLinkSettings::readNumber(std::string_view name)
{
    return platform::registry::readDword(kRoot, kLinkSettingsKey, name);
}

bool RegistryLinkSettings::writeString(std::string_view name, std::string_view value)
{
    return platform::registry::write(kRoot, kLinkSettingsKey, name, platform::RegistryValue::string(value));
}

bool RegistryLinkSettings::writeNumber(std::string_view name, std::uint32_t value)
{
    return platform::registry::write(kRoot, kLinkSettingsKey, name, platform::RegistryValue::number(value));
}

} // namespace pabxlink
