/*
 * Performs the unattended run: it resets the marks in win.ini, imports the description file into
 * the document, sends the configuration and writes Tkkonfig.def. The result is reported through
 * the marks, as the exit code is the same on success and failure. The file to read or write is
 * passed through CData's shared file name, so SetFileName must come right before the matching
 * move.
 */
#include "config/app/dau_run.h"

#include <string>
#include <utility>

#include "config/app/app_transfer.h"
#include "config/app/ck97n_app.h"
#include "data/trace.h"
#include "platform/folders.h"
#include "platform/profile.h"

namespace {

constexpr const char *kTag = "App";
constexpr const char *kSection = "Tk-Anlage";
constexpr const char *kDescription = "Tkkonfig.ini";
constexpr const char *kSentCopy = "Tkkonfig.def";
constexpr int kExitCode = 1;

constexpr std::pair<const char *, const char *> kRunMarks[] = {
    {"Configuration", "0"}, {"Program", "CF"}, {"Version", "01"}, {"Mode", "DA"},
    {"Medium", "00"},       {"Job", "02"},     {"Source", "IN"},
};

// A mark that cannot be written is traced and the run goes on.
void Mark(const std::filesystem::path &winIni, const char *key, const std::string &value) {
    if (!platform::writeProfileString(winIni, kSection, key, value))
        data::Trace(kTag, std::string("DoDau() win.ini not written: ") + key);
}

// When the file is not found, the path in the data folder is used, so the import still gets a full
// name to try.
std::filesystem::path DescriptionPath() {
    std::filesystem::path found = platform::findDataFile(kDescription);
    return found.empty() ? platform::dataFolder() / kDescription : found;
}

} // namespace

std::filesystem::path WinIniPath() { return platform::configFolder() / "win.ini"; }

int DoDau(CK97nApp &app, AppTransfer &transfer, const DauWindowHooks &windows) {
    data::Trace(kTag, "DoDau()");
    const std::filesystem::path winIni = WinIniPath();
    data::Trace(kTag, winIni.string());
    platform::ensureFolder(winIni.parent_path());
    // An earlier run's failure must not stand for this one.
    platform::writeProfileString(winIni, kSection, "Error", std::nullopt);
    // This sets Configuration to "0" before any work, so a run that breaks off cannot leave an
    // earlier "1" standing.
    for (const auto &[key, value] : kRunMarks)
        Mark(winIni, key, value);

    // The medium is set before the transfer because DoDataTransfer reads it from the settings.
    app.Settings().m_iMedia = 0;
    if (windows.hideMainWindow)
        windows.hideMainWindow();

    CData::SetFileName(DescriptionPath().string());
    if (!app.DataDoc().MoveFileDau()) {
        // Sending a configuration that the description did not shape could wipe the PABX's.
        Mark(winIni, "Error", kDescription);
    } else {
        app.DataSaved() = app.DataDoc();
        if (transfer.DoDataTransfer(2, false, true))
            Mark(winIni, "Configuration", "1");
        const std::filesystem::path sent = platform::dataFileForWriting(kSentCopy);
        CData::SetFileName(sent.string());
        // The empty path is tested first, so MoveFile is not called without a target.
        if (sent.empty() || app.DataDoc().MoveFile(2, 0) != CData_All::FileResult::Done)
            data::Trace(kTag, "DoDau() Tkkonfig.def not written!");
    }

    if (windows.destroyMainWindow)
        windows.destroyMainWindow();
    return kExitCode;
}
