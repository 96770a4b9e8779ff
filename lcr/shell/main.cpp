// Tarifload: loads the least-cost-routing data into the PABX, after fetching the table from
// the LCR data server over ISDN or from a file.

#include <QApplication>
#include <QMessageBox>

#include "lcr/core/tarifload_doc.h"
#include "lcr/dialog/transfer_dialog.h"
#include "lcr/shell/forwarding_host.h"
#include "lcr/link/interface_factory.h"
#include "lcr/shell/main_frame.h"
#include "lcr/shell/page_registration.h"
#include "lcr/shell/tarifload_app.h"
#include "lcr/view/detail_page_table.h"
#include "platform/event_loop.h"
#include "platform/messaging.h"
#include "platform/qt/qt_loop_host.h"
#include "platform/registered_messages.h"
#include "platform/text.h"
#include "platform/user.h"
#include "remote/statview/shared_messages.h"
#include "ui/dialog_runner.h"
#include "ui/display_check.h"
#include "ui/file_chooser.h"
#include "ui/prompter.h"
#include "ui/stock_translations.h"

// Builds the program's objects in the order of their dependence, as the later ones hold pointers
// or references to the earlier ones and are destroyed first. Returns 1 when there is no display,
// no resources or no readable document, and 0 when another instance is already running.
int main(int argc, char *argv[]) {
    // Must come before QApplication, which ends the process itself when it finds no display to
    // connect to.
    if (!ui::EnsureGraphicalDisplay(argc, argv))
        return 1;
    QApplication application(argc, argv);
    ui::InstallGermanStockTexts();
    platform::EventLoop loop;
    platform::QtLoopHost loopHost(loop);
    statview::SharedMessages();

    // The link leads to the running executable. The lambda looks for another instance by a part of
    // its window title, asks it to come to the front and reports whether there was one.
    lcr::CTarifloadApp app({std::filesystem::read_symlink("/proc/self/exe"),
                            [](const std::string &title) {
                                const platform::Handle other = platform::findTargetByTitlePart(title);
                                if (other)
                                    platform::postMessage(other, platform::registerMessage(lcr::kBringToFrontMessage), 0, 0);
                                return other != 0;
                            },
                            {}});
    switch (app.InitInstance()) {
    case lcr::CTarifloadApp::Start::NoResources:
        QMessageBox::critical(nullptr, QString::fromStdString(app.ApplicationName()),
                              QString::fromUtf8(lcr::kResourceLibraryError));
        return 1;
    case lcr::CTarifloadApp::Start::OtherInstance: return 0;
    case lcr::CTarifloadApp::Start::Run: break;
    }
    application.setApplicationName(QString::fromStdString(app.ApplicationName()));

    ui::QtPrompter prompter;
    ui::QtFileChooser files;
    ui::QtDialogRunner dialogs;
    lcr::DetailPageTable pages;
    // The document is made before the frame and goes after it: the pages use it until they go.
    lcr::ForwardingHost host;
    // The interface setup and the environment below keep plain pointers to this and other locals,
    // so these must be declared before the document.
    lcr::TransferDialog transfers(app.Texts(), prompter);
    lcr::CtiInterfaceSetup cti;
    cti.runner = &transfers;
    cti.texts = &app.Texts();
    cti.userName = platform::loginName();
    lcr::DocumentEnvironment environment;
    environment.applicationName = app.ApplicationName();
    environment.features = app.Features();
    environment.texts = &app.Texts();
    environment.prompter = &prompter;
    environment.host = &host;
    lcr::InterfaceSetup interfaces;
    interfaces.cti = cti;
    interfaces.settingsName = app.ApplicationName();
    interfaces.features = app.Features();
    // The setup is moved away here and must not be used after this line.
    environment.interfaces = lcr::MakeInterfaceFactory(std::move(interfaces));
    lcr::CTarifloadDoc doc(environment);

    lcr::CMainFrame frame({app, prompter, files, dialogs, pages});
    // Until this call the host has no target: the document's requests do nothing and
    // RunFirstDownload reports true.
    host.Forward(&frame);
    prompter.SetParent(&frame);
    files.SetParent(&frame);
    // Comes before AttachDocument, which builds the detail view on this table.
    lcr::RegisterTarifloadPages(pages, frame.Services());
    // The document is filled before the frame attaches it, so the views start with valid content.
    doc.OnNewDocument();
    // A fresh document counts as unchanged; otherwise the first open or close would ask whether to
    // save it.
    doc.SetModifiedFlag(false);
    frame.AttachDocument(doc);

    // A document named on the command line; a file that cannot be read has been told.
    const QStringList arguments = application.arguments();
    // The first argument is the program itself, so a size of 2 means one document.
    if (arguments.size() > 2) {
        prompter.Tell("Tarifload öffnet nur ein Dokument auf einmal.", ui::Severity::Warning, app.ApplicationName());
        return 1;
    }
    if (arguments.size() == 2 && !frame.OpenDocument(arguments[1].toStdString()))
        return 1;
    frame.show();
    // A result of 0 ends the program with success before the event loop starts, although the
    // window has been shown.
    if (doc.CheckProviderList() == 0)
        return 0;
    return application.exec();
}
