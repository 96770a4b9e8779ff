/*
 * Loads the program's text table at start and gives access to its machine-wide settings.
 * InitInstance reads the library's name from those settings and must succeed before Texts() has
 * the library's strings; ExitInstance empties the table again. Both LM_ methods build their key
 * with MachineKey and report through TraceValue, which keeps credentials out of the trace.
 */
#include "remote/pabxsvc/svc_app.h"

#include "platform/registry.h"
#include "remote/resources/resource_library.h"
#include "remote/statview/state_trace.h"
#include "ui/prompter.h"

#include <iostream>
#include <string>

namespace pabxsvc {

namespace {
constexpr std::size_t kValueBufferSize = 260;
constexpr const char *kPreferences = "Preferences";
constexpr const char *kResourceLibrary = "Resource Library";
constexpr const char *kDefaultResourceLibrary = "PSresGer.dll";
} // namespace

bool IsCredentialEntry(std::string_view entry)
{
    return entry == "Password" || entry == "User Name";
}

CSvcApp::CSvcApp(statview::StateTracer &trace, ui::Prompter *prompter)
    : m_trace(trace), m_prompter(prompter), m_profile(platform::AppProfile::inRegistry(kRegistryKey, kAppName))
{
}

bool CSvcApp::InitInstance()
{
    std::string name = LM_GetProfileString(kPreferences, kResourceLibrary);
    // An empty stored value counts as missing. The default is written back so that the setting
    // exists for the next start, and loading goes on whether or not that write succeeds.
    if (name.empty()) {
        name = kDefaultResourceLibrary;
        LM_WriteProfileString(kPreferences, kResourceLibrary, name);
    }
    m_trace.StateTrace(2, "loading resource library: %s", name.c_str());
    auto library = remote::LoadResourceLibrary(name);
    if (!library) {
        const std::string text = "Error loading resource library!";
        // Without a prompter the message goes to stderr, so a program without a GUI still reports
        // the failure.
        if (m_prompter)
            m_prompter->Ask(text, ui::Buttons::Ok, ui::Severity::Error);
        else
            std::cerr << text << '\n';
        return false;
    }
    m_texts = std::move(library->table);
    m_loaded = true;
    return true;
}

void CSvcApp::ExitInstance()
{
    m_trace.StateTrace(1, "ExitInstance");
    m_texts = platform::StringTable();
    m_loaded = false;
}

std::string CSvcApp::MachineKey(std::string_view section) const
{
    return std::string("Software\\") + kRegistryKey + "\\" + kAppName + "\\" + std::string(section);
}

void CSvcApp::TraceValue(const char *operation, std::string_view section, std::string_view entry,
                         std::string_view value) const
{
    // A credential is traced with an empty value, while its section and entry name still appear.
    const std::string shown = IsCredentialEntry(entry) ? std::string() : std::string(value);
    // A string_view need not end in a zero, so section and entry are printed with explicit
    // lengths.
    m_trace.StateTrace(5, "%s:%s\\%s\\%.*s\\%.*s=%s", operation, kRegistryKey, kAppName,
                       static_cast<int>(section.size()), section.data(), static_cast<int>(entry.size()), entry.data(),
                       shown.c_str());
}

std::string CSvcApp::LM_GetProfileString(std::string_view section, std::string_view entry,
                                         std::string_view defaultValue) const
{
    const std::string key = MachineKey(section);
    // Reading creates a missing section key, so this const getter can change the registry. If the
    // value still cannot be read, the default is returned.
    if (!platform::registry::keyExists(platform::RegistryRoot::LocalMachine, key))
        platform::registry::createKey(platform::RegistryRoot::LocalMachine, key);
    auto value = platform::registry::readString(platform::RegistryRoot::LocalMachine, key, entry);
    std::string result = value ? *value : std::string(defaultValue);
    // The value as a 260-byte buffer holds it.
    if (result.size() >= kValueBufferSize)
        result.resize(kValueBufferSize - 1);
    TraceValue("LM_GetProfileString", section, entry, result);
    return result;
}

bool CSvcApp::LM_WriteProfileString(std::string_view section, std::string_view entry, std::string_view value) const
{
    TraceValue("LM_WriteProfileString", section, entry, value);
    return platform::registry::write(platform::RegistryRoot::LocalMachine, MachineKey(section), entry,
                                     platform::RegistryValue::string(value));
}

} // namespace pabxsvc
