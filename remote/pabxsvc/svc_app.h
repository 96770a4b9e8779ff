#pragma once
// CSvcApp: Pabxsvc's application object. It names the library's settings (maker
// "Dravo", program "Services Zelko"), loads the resource library the machine-wide
// "Resource Library" names, and reads and writes the machine-wide values.
//
//   CSvcApp app(trace, prompter);
//   if (!app.InitInstance()) return failure;          // "Error loading resource library!"
//   std::string path = app.LM_GetProfileString("Charge", "Application");

#include "platform/app_profile.h"
#include "platform/strings.h"

#include <string>
#include <string_view>

namespace statview {
class StateTracer;
}
namespace ui {
class Prompter;
}

namespace pabxsvc {

inline constexpr const char *kRegistryKey = "Dravo";
inline constexpr const char *kAppName = "Services Zelko";

class CSvcApp {
public:
    CSvcApp(statview::StateTracer &trace, ui::Prompter *prompter);

    // Loads the resource library; false (after the stop box) when it cannot be had.
    bool InitInstance();
    void ExitInstance();

    // The machine-wide value of the section, or the default when it is missing.
    std::string LM_GetProfileString(std::string_view section, std::string_view entry,
                                    std::string_view defaultValue = {}) const;
    bool LM_WriteProfileString(std::string_view section, std::string_view entry, std::string_view value) const;

    // The current user's values under the program key.
    platform::AppProfile &Profile() { return m_profile; }
    const platform::StringTable &Texts() const { return m_texts; }
    bool Loaded() const { return m_loaded; }
    statview::StateTracer &Trace() const { return m_trace; }
    ui::Prompter *Prompter() const { return m_prompter; }

private:
    std::string MachineKey(std::string_view section) const;
    void TraceValue(const char *operation, std::string_view section, std::string_view entry,
                    std::string_view value) const;

    statview::StateTracer &m_trace;
    ui::Prompter *m_prompter;
    platform::AppProfile m_profile;
    platform::StringTable m_texts;
    bool m_loaded = false;
};

// Entries whose values never reach a trace line.
bool IsCredentialEntry(std::string_view entry);

} // namespace pabxsvc
