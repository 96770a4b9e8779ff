// The exports of liblinkcfg.so. The dialog runs on the caller's Qt application; no
// exception leaves an export.

#include "link/linkcfg/linkcfg.h"

#include "link/core/link_trace.h"
#include "link/linkcfg/config_dialog_flow.h"
#include "link/linkcfg/dialog_lock.h"
#include "link/linkcfg/link_config_dialog.h"
#include "link/linkcfg/machine_link_settings.h"
#include "link/linkcfg/port_selection.h"
#include "platform/folders.h"

#include <QApplication>
#include <QLocale>
#include <QMessageBox>

#include <filesystem>

namespace linkcfg {
namespace {

// The length is passed along, so the conversion does not depend on a terminating null.
QString qt(const std::string &text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The text goes in as an argument to "%s", so a percent sign in it is not read as a format.
void trace(int level, const std::string &text)
{
    pabxlink::ProcessLinkTrace().write(static_cast<unsigned>(level), "%s", text.c_str());
}

// Connects the dialog steps to Qt, the program folder and the lock file. It owns the lock, so if
// runDialog throws past runConfigDialog's release, unwinding destroys this object and DialogLock's
// destructor lets the lock go.
class QtSurroundings final : public ConfigDialogSurroundings {
public:
    explicit QtSurroundings(const LinkCfgTexts &texts) : m_texts(texts) {}

    // The cast gives null both when there is no application object and when there is one without
    // widget support, such as a plain QCoreApplication.
    bool haveApplication() override { return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr; }

    bool componentsPresent() override
    {
        const std::filesystem::path folder = platform::programFolder();
        // With an error code, a file that cannot be examined counts as missing instead of raising
        // an exception.
        std::error_code ec;
        return std::filesystem::is_regular_file(folder / "liblinkdrv.so", ec) &&
               std::filesystem::is_regular_file(folder / "linkctl", ec);
    }

    bool acquireDialogLock(int timeoutMs) override { return m_lock.acquire(timeoutMs); }
    void releaseDialogLock() override { m_lock.release(); }

    void showInformation(const std::string &text, const std::string &caption) override
    {
        // Qt takes the title before the text, the reverse of this method's parameters.
        QMessageBox::information(QApplication::activeWindow(), qt(caption), qt(text));
    }

    bool runDialog() override
    {
        // The order of these three locals matters: the selection refers to the store and the
        // dialog to the selection, and they are destroyed in reverse.
        std::unique_ptr<pabxlink::LinkSettingsStore> store = machineLinkSettings();
        PortSelection selection(*store, deviceOfPort);
        LinkConfigDialog dialog(
            selection, m_texts, [this](const std::string &text, const std::string &caption) {
                showInformation(text, caption);
            },
            linkcfg::trace, QApplication::activeWindow());
        return dialog.exec() == QDialog::Accepted;
    }

    void trace(int level, const std::string &text) override { linkcfg::trace(level, text); }

private:
    const LinkCfgTexts &m_texts;
    DialogLock m_lock;
};

// Runs when the library is loaded, before a caller can reach an export. Exceptions are swallowed
// so that a failing trace setup does not stop the host program from loading it.
__attribute__((constructor)) void processAttach()
{
    try {
        pabxlink::ProcessLinkTrace().init();
    } catch (...) {
    }
}

} // namespace
} // namespace linkcfg

extern "C" {

// Picks the texts from the first language of the user's interface list, or from the locale name
// when that list is empty. An exception ends as 0, which the caller cannot tell from a cancel.
int32_t Vemu2ConfigDialog(uint32_t /*parent: the dialog centres on the active window*/)
{
    try {
        const auto &texts = linkcfg::textsFor(linkcfg::languageOfLocale(QLocale::system().uiLanguages().value(0, QLocale::system().name()).toStdString()));
        linkcfg::QtSurroundings surroundings(texts);
        return linkcfg::runConfigDialog(surroundings, texts);
    } catch (...) {
        return 0;
    }
}

int32_t UninstInitialize(uint32_t, uint32_t, uint32_t)
{
    return 0;
}

int32_t UninstUnInitialize(uint32_t, uint32_t, uint32_t)
{
    return 0;
}

} // extern "C"
