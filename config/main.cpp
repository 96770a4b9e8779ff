// Pabxcfg: the configuration program of the PABX.

#include <QApplication>

#include <string>
#include <vector>

#include "config/app/app_transfer.h"
#include "config/app/ck97n_app.h"
#include "config/app/dau_run.h"
#include "config/app/page_transfer_commands.h"
#include "config/app/transfer_wiring.h"
#include "config/app/pabxcfg_strings.h"
#include "config/frame/file_filter.h"
#include "config/frame/main_frame.h"
#include "config/imports/import_dialogs.h"
#include "config/program/program_editors.h"
#include "config/transfer/transfer_runtime.h"
#include "data/edition_strings.h"
#include "platform/folders.h"
#include "platform/qt/qt_loop_host.h"
#include "ui/desktop_integration.h"
#include "ui/dialog_runner.h"
#include "ui/display_check.h"
#include "ui/file_chooser.h"
#include "ui/prompter.h"
#include "ui/stock_translations.h"

int main(int argc, char *argv[]) {
    if (!ui::EnsureGraphicalDisplay(argc, argv))
        return 1;
    QApplication application(argc, argv);
    ui::InstallGermanStockTexts();
    // The protocol layers' timers and the link's notifications run on this loop, also under
    // the modal transfer dialog.
    platform::EventLoop loop;
    platform::QtLoopHost loopHost(loop);
    config::transfer::TransferRuntime runtime(loop);
    std::vector<std::string> arguments(argv + 1, argv + argc);
    CommandLine line = ParseCommandLine(arguments);

    platform::StringTable texts = PabxcfgStrings();
    OverlayEditionStrings(texts, BuildEdition(), BuildRow());
    CK97nApp app(MachineEditionSources(texts), line);

    // Double-clicking one of the user's documents opens it in this program.
    if (const DesktopDocument type = DocumentType(app.Texts()); !type.typeId.empty())
        ui::RegisterDocumentType({type.typeId, type.extension, type.name, app.ApplicationName(),
                                  QCoreApplication::applicationFilePath().toStdString()},
                                 platform::dataFolder().parent_path());

    ui::QtPrompter prompter;
    ui::QtFileChooser chooser;
    ui::QtDialogRunner runner;
    AppTransfer transfer(app, runtime, prompter, runner);
    PageTransferCommands pageCommands(transfer);

    RegisterProgramEditors({&app.Settings(), &pageCommands, [&app] { return app.m_fSvcPresent; },
                            [&transfer](CData_All &) { transfer.DoTxAws(); }});

    CMainFrame frame(app, prompter, chooser);
    prompter.SetParent(&frame);
    chooser.SetParent(&frame);
    imports::RegisterImportDialogs({&chooser, QtFilter(app.Texts().text(595)), [&frame] { return frame.SaveModified(); }});
    frame.CreateServiceLayer(loop, runtime.Registry());
    ConnectTransfer(transfer, frame);
    frame.OnFileNew();
    // A document named on the command line that cannot be opened ends the program once the
    // reason is shown: an unattended run must not send a fresh configuration in its place.
    if (!line.documentPath.empty() && !frame.OnFileOpen(line.documentPath))
        return 1;
    frame.show();
    if (app.m_fDau)
        return DoDau(app, transfer, {[&frame] { frame.hide(); }, [&frame] { frame.hide(); }});
    return application.exec();
}
