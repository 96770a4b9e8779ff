#pragma once
// Qt's own German texts for its stock dialogs (message-box buttons, file dialogs, page
// setup, print preview). The suite speaks German whatever the user's locale, so every
// program that shows Qt dialogs calls InstallGermanStockTexts() once, right after making
// its QApplication.

#include <QString>

#include <ostream>

namespace ui {

// Loads Qt's German catalogue from Qt's translations folder and installs it on the running
// application (which owns it from then on). Without it the program still runs with Qt's
// English stock texts: that is said once per process on standard error. True when installed.
bool InstallGermanStockTexts();

// The same from `folder`, telling `errors` when the catalogue is missing (for tests).
bool InstallGermanStockTexts(const QString &folder, std::ostream &errors);

} // namespace ui
