#pragma once
// Chargelog's application context: its texts, its settings (read at start, written at
// exit), the document, the command-line batch run stepped from the idle loop, the
// password lock and the application's commands. The Qt shell and tests drive it
// through the same calls.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "charges/app/charge_settings.h"
#include "charges/app/command_line.h"
#include "charges/doc/geb_doc.h"
#include "charges/records/charge_context.h"
#include "platform/app_profile.h"

namespace platform {
class StringTable;
}
namespace ui {
class FileChooser;
class Prompter;
} // namespace ui

namespace charges {

class ChargeDialogs;
class ReadOut;

// What the texts at start give: usable, usable with a warning on IDS_MODES, or unusable.
enum class TextCheck { Ok, ModesDamaged, Missing };
TextCheck CheckChargeTexts(const platform::StringTable &texts);
inline constexpr const char *kFatalTextsMessage =
    "Strings können nicht aus Resource geladen werden!\nStrings cannot be read from resource!";
inline constexpr const char *kFatalTextsCaption = "Fataler Fehler/Fatal Error";
inline constexpr const char *kModesMessage = "Error while parsing resource string IDS_MODES";

// "chargelog.ini" in the user's config folder, created private when missing; empty
// when the folder cannot be made.
std::filesystem::path ChargeProfilePath();

struct AppServices {
    ui::Prompter &prompter;
    ui::FileChooser &chooser;
    ChargeDialogs &dialogs;
    ReadOut &readOut;
    // Posts a command to the main window, run after the current one.
    std::function<void(int)> postCommand = {};
    std::function<void(bool)> waitCursor = {};
    std::function<void()> updateViews = {};
    FilterTotalsSink totals = {};
    // The charge unit changed: the status panes are laid out again.
    std::function<void()> relayStatusPanes = {};
};

class CGebApp {
public:
    CGebApp(platform::AppProfile profile, const ChargeCommandLine &line, AppServices services);
    ~CGebApp();
    CGebApp(const CGebApp &) = delete;
    CGebApp &operator=(const CGebApp &) = delete;

    // Opens the master file when it is in use. False when the start fails.
    bool InitInstance();
    // Writes the settings back; false when one could not be stored.
    bool ExitInstance();
    // One idle step of the batch run; true while a step is pending.
    bool OnIdle(bool mainWindowExists = true);

    // Runs an application or document command; false when none has that id.
    bool OnCommand(int id);
    std::optional<CommandState> UpdateCommand(int id) const;

    bool CheckPassword();
    void OnPassword();
    void OnChargeUnit();
    void OnConnection();
    void OnUseMasterFile();
    void OnAppAbout();
    // True when the groups are the default ones; with set, they become them.
    static bool SetDefaultGroups(bool set, std::vector<std::string> &groups);
    void BeginWait();
    void EndWait();

    ChargeContext &Context() { return m_context; }
    ChargeSettings &Settings() { return m_settings; }
    CGebDoc &Doc() { return *m_doc; }
    platform::AppProfile &Profile() { return m_profile; }
    int BatchState() const { return m_batchState; }
    const std::string &BatchFile() const { return m_batchFile; }
    // The client service library answered the probe; without it the medium is the link.
    void SetServiceAvailable(bool available);
    bool ServiceAvailable() const { return m_serviceAvailable; }
    void AddRecentFile(const std::string &path);

private:
    platform::AppProfile m_profile;
    AppServices m_services;
    ChargeContext m_context;
    ScopedChargeContext m_scopedContext;
    ChargeSettings m_settings;
    int m_batchState = kBatchNone;
    std::string m_batchFile;
    std::string m_openFile;
    bool m_serviceAvailable = false;
    int m_waitDepth = 0;
    std::unique_ptr<CGebDoc> m_doc;
};

} // namespace charges
