/*
 * Supplies what PortSelection needs from the machine: a new registry-backed store for each call,
 * owned by the caller, and a device lookup in which a missing path becomes an empty string.
 */
#include "link/linkcfg/machine_link_settings.h"

#include "link/core/registry_link_settings.h"
#include "platform/serial_port.h"

namespace linkcfg {

std::unique_ptr<pabxlink::LinkSettingsStore> machineLinkSettings()
{
    return std::make_unique<pabxlink::RegistryLinkSettings>();
}

std::string deviceOfPort(const std::string &port)
{
    return platform::serialDevicePath(port).value_or(std::string());
}

} // namespace linkcfg
