// Serialflash: loads a firmware image into the PABX over a serial line.

#include <QApplication>

#include <cstdio>
#include <string>
#include <vector>

#include "download/serialflash/cdownload.h"
#include "platform/qt/qt_loop_host.h"
#include "ui/display_check.h"
#include "ui/file_chooser.h"
#include "ui/prompter.h"
#include "ui/stock_translations.h"

int main(int argc, char *argv[])
{
    if (!ui::EnsureGraphicalDisplay(argc, argv))
        return 1;
    QApplication application(argc, argv);
    ui::InstallGermanStockTexts();
    // The port's notifications and the protocol's timers run on this loop, also under
    // the dialog's message boxes.
    platform::EventLoop loop;
    platform::QtLoopHost loopHost(loop);

    const auto app = serialflash::CDownloadApp::FromArguments(std::vector<std::string>(argv + 1, argv + argc));
    for (const auto &argument : app.unknown)
        std::fprintf(stderr, "serialflash: unknown argument \"%s\" ignored\n", argument.c_str());
    auto profile = platform::AppProfile::inRegistry("Dravo", "ISDN-Telefonanlagen Download");
    ui::QtPrompter prompter;
    ui::QtFileChooser chooser;
    serialflash::CDownload dialog(app, profile, prompter, chooser);
    prompter.SetParent(&dialog);
    chooser.SetParent(&dialog);
    dialog.exec();
    return 0;
}
