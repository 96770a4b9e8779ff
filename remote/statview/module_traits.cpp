// The points in which the four deliverables' copies of the trace library differ.
#include "remote/statview/state_trace.h"

#include "platform/registry.h"

namespace statview {

namespace {

constexpr auto kUser = platform::RegistryRoot::CurrentUser;

// Reads the three values afresh on each call. A missing one counts as 0, so a program without a
// Debug section gets level 0 and its tracing stays off.
TraceSettings readDebugKey(const std::string &key)
{
    auto value = [&](const char *name) { return platform::registry::readDword(kUser, key, name).value_or(0); };
    return {value("Level"), value("Time Stamp"), value("Write log file")};
}

// The section "Debug" under a program's key of the maker "Dravo".
std::function<TraceSettings()> programDebugSection(const std::string &program)
{
    // The lambda holds its own copy of the key because the tracer calls it at its first trace
    // call, when program may be gone.
    return [key = "Software\\Dravo\\" + program + "\\Debug"] { return readDebugKey(key); };
}

ModuleTraits indentedWithPrefix(const char *prefix, std::function<TraceSettings()> settings)
{
    // Level 1 lines follow the prefix directly and deeper ones get the dots: "Isdnport: x" against
    // "Isdnport:   ...x".
    return {{prefix, "", "  ..."}, std::move(settings), true};
}

} // namespace

ModuleTraits PabxsvcTraits()
{
    // The colon sits in the level parts here, giving "Pabxsvc: x" and "Pabxsvc:  ...x".
    return {{"Pabxsvc", ": ", ":  ..."}, programDebugSection("Services Zelko"), false};
}

ModuleTraits RemotesvcTraits() { return indentedWithPrefix("Remotesvc: ", programDebugSection("Marvik")); }

ModuleTraits IsdnportTraits()
{
    return indentedWithPrefix("Isdnport: ", [] {
        const std::string key = "Software\\Dravo\\CAPI control\\Debug";
        // A key made here is still empty, so this run reads level 0.
        if (!platform::registry::keyExists(kUser, key))
            platform::registry::createKey(kUser, key);
        return readDebugKey(key);
    });
}

ModuleTraits TarifloadTraits(const std::string &applicationName)
{
    return indentedWithPrefix("Tarifload: ", programDebugSection(applicationName));
}

} // namespace statview
