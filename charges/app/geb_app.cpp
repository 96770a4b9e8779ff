/*
 * Ties the settings, the charge context and the document together and carries out the
 * application's commands. The constructor loads the settings before it builds the document,
 * InitInstance() then opens files, OnIdle() steps the batch run, and ExitInstance() writes the
 * settings back. Command handlers ask a dialog for a choice and put the result into the context or
 * the settings; commands without a handler here go on to the document.
 */
#include "charges/app/geb_app.h"

#include "platform/recent_files.h"

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

#include "charges/app/charge_dialogs.h"
#include "charges/app/password.h"
#include "charges/records/charge_strings.h"
#include "charges/records/charge_text.h"
#include "data/trace.h"
#include "platform/folders.h"
#include "platform/strings.h"
#include "ui/prompter.h"

namespace charges {
namespace {

constexpr const char *kTag = "CGebApp";

std::string Text(unsigned id) { return ChargeTexts().text(id); }

} // namespace

TextCheck CheckChargeTexts(const platform::StringTable &texts) {
    // Id 44432 is exempt: its absence is not reported as Missing.
    for (unsigned id = 44402; id <= 44452; ++id)
        if (id != 44432 && !texts.contains(id))
            return TextCheck::Missing;
    const std::optional<std::string_view> modes = texts.find(kTextModes);
    std::size_t names = 0;
    // Each comma or semicolon ends a name, so "a,b;c" counts 3, "a," counts 1 and an empty text 0.
    // Fewer than 10 names give ModesDamaged.
    for (std::string_view rest = *modes; !rest.empty();) {
        const std::size_t end = rest.find_first_of(",;");
        ++names;
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return names < 10 ? TextCheck::ModesDamaged : TextCheck::Ok;
}

std::filesystem::path ChargeProfilePath() {
    const std::filesystem::path folder = platform::configFolder();
    if (!platform::ensureFolder(folder))
        return {};
    const std::filesystem::path file = folder / "chargelog.ini";
    // The atomic saves keep the mode of the file they replace: make it private first.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // Mode 0600 takes effect only when open() creates the file; an existing one keeps its mode.
    // The descriptor has no further use, and the path is returned even when the open failed.
    if (fd >= 0)
        ::close(fd);
    return file;
}

CGebApp::CGebApp(platform::AppProfile profile, const ChargeCommandLine &line, AppServices services)
    : m_profile(std::move(profile)), m_services(std::move(services)), m_scopedContext(m_context) {
    data::Trace(kTag, "InitInstance()");
    LoadChargeSettings(m_profile, m_context, m_settings);
    // This callback and those given to the document capture this, so the object must stay at its
    // address for as long as they can be called.
    m_context.showWaitCursor = [this](bool on) { on ? BeginWait() : EndWait(); };
    // A batch run needs both the switch and a file. With "/a" alone the program starts as usual,
    // with an empty document.
    if (line.batch && !line.file.empty()) {
        m_batchState = kBatchRequested;
        m_batchFile = line.file;
        m_context.batchRead = true;
    } else {
        m_openFile = line.file;
    }
    // The initialisers are matched by position, so they must keep the order of the fields in
    // DocServices.
    DocServices doc{m_services.prompter, m_services.chooser, m_services.dialogs, m_services.readOut,
                    [this] { return CheckPassword(); }, m_batchState,
                    [this](bool on) { on ? BeginWait() : EndWait(); }, m_services.updateViews, m_services.totals,
                    [this](const std::string &path) { AddRecentFile(path); }};
    m_doc = std::make_unique<CGebDoc>(m_context, m_settings, std::move(doc));
}

CGebApp::~CGebApp() = default;

bool CGebApp::InitInstance() {
    // A file from the command line that cannot be opened ends the start. In a batch run m_openFile
    // is empty, so the run begins with a new document.
    if (!m_openFile.empty()) {
        if (!m_doc->OnOpenDocument(m_openFile))
            return false;
        AddRecentFile(m_openFile);
    } else {
        m_doc->OnNewDocument();
    }
    if (m_settings.masterFileActive && !m_settings.masterFilePath.empty()) {
        const std::string master = m_settings.masterFilePath;
        // An empty master file (just created) is an empty document, not an error.
        std::error_code error;
        // When file_size() fails it returns the largest value, which passes the test for > 0; only
        // the check of error then keeps the open from being tried. A master file that does not
        // open leaves a new document, and the start still succeeds.
        if (std::filesystem::file_size(master, error) > 0 && !error && !m_doc->OnOpenDocument(master))
            m_doc->OnNewDocument();
    }
    return true;
}

bool CGebApp::ExitInstance() {
    data::Trace(kTag, "ExitInstance()");
    return SaveChargeSettings(m_profile, m_context, m_settings);
}

// Moves the batch on by at most one state per call. The steps from reading to read, and from
// writing to written after WriteFile(), are not made here; in between the default branch returns
// false.
bool CGebApp::OnIdle(bool mainWindowExists) {
    switch (m_batchState) {
    case kBatchRequested:
        if (!mainWindowExists)
            return true;
        // The state changes before the command is posted, so a further idle call cannot post the
        // read-out twice.
        m_batchState = kBatchReading;
        if (m_services.postCommand)
            m_services.postCommand(kCmdReadCharges);
        return true;
    case kBatchRead:
        // Set before WriteFile(), so that this assignment cannot overwrite a state set during the
        // call. An empty document writes no file and goes straight to the written state.
        m_batchState = kBatchWriting;
        if (m_doc->IsEmpty())
            m_batchState = kBatchWritten;
        else
            m_doc->WriteFile(m_batchFile);
        return true;
    case kBatchWritten:
        // Cleared first, so the exit command is posted once.
        m_batchState = kBatchNone;
        if (m_services.postCommand)
            m_services.postCommand(kCmdAppExit);
        return false;
    default: return false;
    }
}

// Lets the caller go on when no password is set or the entry matches. It asks once per call: a
// cancelled dialog gives false without a message, a wrong entry gives false with one.
bool CGebApp::CheckPassword() {
    data::Trace(kTag, "CheckPassword()");
    if (m_settings.password.empty())
        return true;
    const std::optional<std::string> entry = m_services.dialogs.AskPassword();
    if (!entry)
        return false;
    if (PasswordMatches(*entry, m_settings.password))
        return true;
    data::Trace(kTag, "CheckPassword(): wrong password");
    m_services.prompter.Tell(Text(44419), ui::Severity::Error, Text(kTextError));
    return false;
}

void CGebApp::OnPassword() {
    data::Trace(kTag, "OnPassword()");
    // The current password must be given before it can be changed or removed.
    if (!CheckPassword())
        return;
    const std::optional<NewPasswordEntry> entry = m_services.dialogs.AskNewPassword();
    if (!entry)
        return;
    // An accepted but empty entry removes the lock; a cancelled dialog has already returned above
    // and changes nothing.
    if (entry->password.empty()) {
        m_settings.password.clear();
        return;
    }
    // The result goes into a local first, so a failure leaves the old password in force. The new
    // one is only in m_settings until ExitInstance() saves them.
    std::string stored = ScramblePassword(std::string_view(entry->password).substr(0, kPasswordEntryLimit));
    if (stored.empty()) {
        data::Trace(kTag, "OnPassword(): no random salt");
        m_services.prompter.Tell(Text(44419), ui::Severity::Error, Text(kTextError));
        return;
    }
    m_settings.password = std::move(stored);
}

void CGebApp::OnChargeUnit() {
    data::Trace(kTag, "OnChargeUnit()");
    const std::optional<ChargeUnitChoice> choice =
        m_services.dialogs.AskChargeUnit({m_context.UnitText(), m_context.showEuro, m_context.euroIndex});
    if (!choice)
        return;
    m_context.showEuro = choice->showEuro ? 1 : 0;
    m_context.SetUnitText(choice->unitText);
    // The index is held within kEuroRates: a choice of -1, for instance, becomes 0.
    m_context.euroIndex = std::clamp(choice->euroIndex, 0, static_cast<int>(kEuroRates.size()) - 1);
    if (m_services.relayStatusPanes)
        m_services.relayStatusPanes();
    // The context already has the new unit here, so whatever reads it during these updates finds
    // the new values; the views are refreshed last.
    m_doc->UpdateAmounts();
    m_doc->OnFilterOff();
    if (m_services.updateViews)
        m_services.updateViews();
}

void CGebApp::OnConnection() {
    data::Trace(kTag, "OnConnection()");
    if (const std::optional<int> media = m_services.dialogs.AskMedium(m_context.transMedium))
        m_context.transMedium = *media;
}

void CGebApp::OnUseMasterFile() {
    data::Trace(kTag, "OnUseMasterFile()");
    m_settings.masterFileActive = !m_settings.masterFileActive;
    // The flag goes to the profile at once, while the password, unit and medium handlers change
    // only memory until the exit.
    m_profile.writeInt("Masterfile", "Active", m_settings.masterFileActive ? 1 : 0);
}

void CGebApp::OnAppAbout() { m_services.dialogs.ShowAbout(); }

bool CGebApp::SetDefaultGroups(bool set, std::vector<std::string> &groups) {
    std::vector<std::string> defaults = DefaultGroups();
    // Compared before the move below empties defaults. With set, the result therefore tells
    // whether the groups were the default ones before the call.
    const bool equal = groups == defaults;
    if (set)
        groups = std::move(defaults);
    return equal;
}

// Waits nest: only the step from depth 0 to 1 turns the cursor on, and only the step from 1 to 0
// turns it off. Two BeginWait() calls thus need two EndWait() calls.
void CGebApp::BeginWait() {
    if (m_waitDepth++ == 0 && m_services.waitCursor)
        m_services.waitCursor(true);
}

void CGebApp::EndWait() {
    // The test for > 0 comes first, so a surplus EndWait() does not take the depth below 0.
    if (m_waitDepth > 0 && --m_waitDepth == 0 && m_services.waitCursor)
        m_services.waitCursor(false);
}

void CGebApp::SetServiceAvailable(bool available) {
    m_serviceAvailable = available;
    // The previous medium is not remembered: a later call with true leaves it at 0.
    if (!available)
        m_context.transMedium = 0;
}

void CGebApp::AddRecentFile(const std::string &path) {
    platform::putRecentFileFirst(m_settings.recentFiles, path, kRecentFileCount);
}

bool CGebApp::OnCommand(int id) {
    switch (id) {
    case kCmdPassword: OnPassword(); return true;
    case kCmdChargeUnit: OnChargeUnit(); return true;
    case kCmdConnection: OnConnection(); return true;
    case kCmdUseMasterFile: OnUseMasterFile(); return true;
    case kCmdAbout: OnAppAbout(); return true;
    case kCmdPrintConfig: m_services.dialogs.RunPrintConfig(); return true;
    case kCmdNames: m_services.dialogs.RunNames(); return true;
    case kCmdGroups: m_services.dialogs.RunGroups(); return true;
    case kCmdPrint:
    case kCmdPrintDirect: m_services.dialogs.Print(false); return true;
    case kCmdPrintPreview: m_services.dialogs.Print(true); return true;
    default: return m_doc->OnCommand(id);
    }
}

std::optional<CommandState> CGebApp::UpdateCommand(int id) const {
    // Without a master file path both values are false, even when the stored flag is active.
    if (id == kCmdUseMasterFile)
        return CommandState{!m_settings.masterFilePath.empty(),
                            !m_settings.masterFilePath.empty() && m_settings.masterFileActive};
    return m_doc->UpdateCommand(id);
}

} // namespace charges
