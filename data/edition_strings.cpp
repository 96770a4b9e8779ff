/*
 * Supplies the texts from which DerivatLoad learns its edition and row, either laid over a string
 * table or returned as a map. The build macros choose an Edition and a Row, whose enum values
 * index the constant tables here. The two source builders then wrap such strings, together with
 * registry values or a given map, in the callbacks of EditionSources, where an empty optional
 * means that a value is absent.
 */
#include "data/edition_strings.h"

#include <memory>

#include "platform/registry.h"
#include "platform/text.h"

namespace {

using platform::StringResource;

constexpr StringResource kBase[] = {
    {131, "V4.20"}, {133, "GERMANY"}, {150, "1"}, {151, "1"}, {155, "1"}, {170, "620"}, {171, "330"},
};

// The edition switches 160 (configuration) to 164 (phonebook), one of them on.
constexpr StringResource kSwitches[5][5] = {
    {{160, "1"}, {161, "0"}, {162, "0"}, {163, "0"}, {164, "0"}},
    {{160, "0"}, {161, "1"}, {162, "0"}, {163, "0"}, {164, "0"}},
    {{160, "0"}, {161, "0"}, {162, "1"}, {163, "0"}, {164, "0"}},
    {{160, "0"}, {161, "0"}, {162, "0"}, {163, "1"}, {164, "0"}},
    {{160, "0"}, {161, "0"}, {162, "0"}, {163, "0"}, {164, "1"}},
};

// In the order of enum Row, whose value is the index. Each row is an array of one entry, so that
// it can be passed to overlay like the other tables.
constexpr StringResource kRows[4][1] = {{{132, "DRAVO"}}, {{132, "ZELKO"}}, {{132, "BRANDIX"}}, {{132, "KASTREL"}}};

#ifndef PABX_BUILD_EDITION
#define PABX_BUILD_EDITION "cfg"
#endif
#ifndef PABX_BUILD_ROW
#define PABX_BUILD_ROW "DRAVO"
#endif

} // namespace

Edition BuildEdition()
{
    // As a string_view, == compares the characters; two bare literals would compare addresses.
    const std::string_view e = PABX_BUILD_EDITION;
    if (e == "dialind")
        return Edition::DialInd;
    if (e == "aws")
        return Edition::Aws;
    if (e == "lcr")
        return Edition::Lcr;
    if (e == "dialname")
        return Edition::DialName;
    // "cfg" and any unrecognised text end here.
    return Edition::Cfg;
}

Row BuildRow()
{
    const std::string_view r = PABX_BUILD_ROW;
    if (r == "ZELKO")
        return Row::Zelko;
    if (r == "BRANDIX")
        return Row::Brandix;
    if (r == "KASTREL")
        return Row::Kastrel;
    return Row::Dravo;
}

void OverlayEditionStrings(platform::StringTable &table, Edition edition, Row row)
{
    table.overlay(kBase);
    // The enum value picks the table row, so Edition and kSwitches must keep the same order: Lcr
    // is 3 and turns on 163.
    table.overlay(kSwitches[static_cast<int>(edition)]);
    table.overlay(kRows[static_cast<int>(row)]);
}

std::map<int, std::string> EditionStrings(Edition edition, std::string_view row)
{
    std::map<int, std::string> strings;
    for (std::span<const StringResource> part : {std::span<const StringResource>(kBase),
                                                 std::span<const StringResource>(kSwitches[static_cast<int>(edition)])})
        for (const StringResource &s : part)
            strings[static_cast<int>(s.id)] = s.text;
    // The name is taken as given, not from kRows, so a row outside the enum can be tried too.
    strings[132] = std::string(row);
    return strings;
}

EditionSources MachineEditionSources(const platform::StringTable &table)
{
    // Holds a reference and looks up at each call, so strings laid over the table before
    // DerivatLoad runs are seen.
    return MachineEditionSources([&table](int id) -> std::optional<std::string> {
        if (!table.contains(static_cast<unsigned>(id)))
            return std::nullopt;
        return table.bytes(static_cast<unsigned>(id));
    });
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
    // Both callbacks need the map, so they share one constant copy, which lives as long as either
    // callback or a copy of it.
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
        // A text that parseInt rejects counts as absent, so a malformed "Enterprise" value leaves
        // that setting off.
        if (!v)
            return std::nullopt;
        return static_cast<std::uint32_t>(*v);
    };
    return sources;
}
