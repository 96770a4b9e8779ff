#include "data/edition_strings.h"

#include <memory>

#include "platform/registry.h"
#include "platform/text.h"

std::map<int, std::string> EditionStrings(Edition edition, std::string_view row)
{
    auto on = [&](Edition e) { return std::string(edition == e ? "1" : "0"); };
    return {
        {131, "V4.20"},
        {132, std::string(row)},
        {133, "GERMANY"},
        {150, "1"},
        {151, "1"},
        {155, "1"},
        {160, on(Edition::Cfg)},
        {161, on(Edition::DialInd)},
        {162, on(Edition::Aws)},
        {163, on(Edition::Lcr)},
        {164, on(Edition::DialName)},
        {170, "620"},
        {171, "330"},
    };
}

EditionSources EditionSourcesFor(std::map<int, std::string> strings,
                                 std::map<std::string, std::string, std::less<>> machineValues)
{
    EditionSources sources;
    sources.string = [strings = std::move(strings)](int id) -> std::optional<std::string> {
        auto it = strings.find(id);
        if (it == strings.end())
            return std::nullopt;
        return it->second;
    };
    auto values = std::make_shared<const std::map<std::string, std::string, std::less<>>>(std::move(machineValues));
    sources.machineString = [values](std::string_view name) -> std::optional<std::string> {
        auto it = values->find(name);
        if (it == values->end())
            return std::nullopt;
        return it->second;
    };
    sources.machineDword = [values](std::string_view name) -> std::optional<std::uint32_t> {
        auto it = values->find(name);
        if (it == values->end())
            return std::nullopt;
        auto v = platform::parseInt(it->second);
        if (!v)
            return std::nullopt;
        return static_cast<std::uint32_t>(*v);
    };
    return sources;
}

EditionSources MachineEditionSources(std::function<std::optional<std::string>(int id)> strings)
{
    using platform::RegistryRoot;
    EditionSources sources;
    sources.string = std::move(strings);
    sources.machineDword = [](std::string_view name) {
        return platform::registry::readDword(RegistryRoot::LocalMachine, EditionContext::kMachineKey, name);
    };
    sources.machineString = [](std::string_view name) {
        return platform::registry::readString(RegistryRoot::LocalMachine, EditionContext::kMachineKey, name);
    };
    return sources;
}
