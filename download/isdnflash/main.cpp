// Isdnflash: loads a firmware image into the PABX over ISDN, through the client
// service library.

#include <QApplication>

#include <cstdio>
#include <string>
#include <vector>

#include "download/isdnflash/cdownload.h"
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
    // The library's notifications and the protocol's timers run on this loop, also
    // under the dialog's message boxes.
    platform::EventLoop loop;
    platform::QtLoopHost loopHost(loop);

    const auto app = isdnflash::CZYN_DownloadApp::FromArguments(std::vector<std::string>(argv + 1, argv + argc));
    for (const auto &argument : app.unknown)
        std::fprintf(stderr, "isdnflash: unknown argument \"%s\" ignored\n", argument.c_str());
    auto profile = isdnflash::ProgramProfile();
    ui::QtPrompter prompter;
    ui::QtFileChooser chooser;
    isdnflash::CDownload dialog(app, profile, prompter, chooser);
    prompter.SetParent(&dialog);
    chooser.SetParent(&dialog);
    if (dialog.OnCreate() != 0)
        return 1;
    dialog.OnInitDialog();
    dialog.exec();
    return 0;
}
