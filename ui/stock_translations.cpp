/*
 * Loads one Qt message catalogue into a translator and installs it on the running application; the
 * parameterless form supplies Qt's own folder and standard error.
 */
#include "ui/stock_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <atomic>
#include <iostream>

namespace ui {

namespace {
// qtbase holds the texts of the widgets' stock dialogs; Debian ships it in qt6-translations-l10n.
constexpr const char *kCatalogue = "qtbase_de";
std::atomic<bool> g_missingTold{false};
} // namespace

bool InstallGermanStockTexts(const QString &folder, std::ostream &errors) {
    QCoreApplication *application = QCoreApplication::instance();
    auto translator = std::make_unique<QTranslator>();
    if (!application || !translator->load(QString::fromLatin1(kCatalogue), folder)) {
        // exchange returns the earlier value, so just the first failure in the process is
        // reported, whichever folder or stream a later call brings.
        if (!g_missingTold.exchange(true))
            errors << "Qt's German texts (" << kCatalogue << ".qm in " << folder.toStdString()
                   << ") are missing: the stock dialogs show English buttons. "
                      "Install the Debian package qt6-translations-l10n.\n";
        return false;
    }
    // The application becomes the owner before release() gives up the unique_ptr, so the
    // translator has an owner throughout.
    translator->setParent(application);
    return QCoreApplication::installTranslator(translator.release());
}

bool InstallGermanStockTexts() {
    return InstallGermanStockTexts(QLibraryInfo::path(QLibraryInfo::TranslationsPath), std::cerr);
}

} // namespace ui
