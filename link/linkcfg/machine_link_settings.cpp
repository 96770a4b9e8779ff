#include "link/linkcfg/machine_link_settings.h"

#include "platform/registry.h"
#include "platform/serial_port.h"

namespace linkcfg {

namespace {

using platform::RegistryRoot;
using platform::RegistryValue;
namespace registry = platform::registry;

class MachineKey final : public pabxlink::LinkSettingsStore {
public:
    bool openForRead() override { return registry::keyExists(RegistryRoot::LocalMachine, pabxlink::kLinkSettingsKey); }
    bool openOrCreate() override { return registry::createKey(RegistryRoot::LocalMachine, pabxlink::kLinkSettingsKey); }
    std::optional<std::string> readString(std::string_view name) override
    {
        return registry::readString(RegistryRoot::LocalMachine, pabxlink::kLinkSettingsKey, name);
    }
    std::optional<std::uint32_t> readNumber(std::string_view name) override
    {
        return registry::readDword(RegistryRoot::LocalMachine, pabxlink::kLinkSettingsKey, name);
    }
    bool writeString(std::string_view name, std::string_view value) override
    {
        return registry::write(RegistryRoot::LocalMachine, pabxlink::kLinkSettingsKey, name,
                               RegistryValue::string(value));
    }
    bool writeNumber(std::string_view name, std::uint32_t value) override
    {
        return registry::write(RegistryRoot::LocalMachine, pabxlink::kLinkSettingsKey, name,
                               RegistryValue::number(value));
    }
};

} // namespace

std::unique_ptr<pabxlink::LinkSettingsStore> machineLinkSettings()
{
    return std::make_unique<MachineKey>();
}

std::string deviceOfPort(const std::string &port)
{
    return platform::serialDevicePath(port).value_or(std::string());
}

} // namespace linkcfg
