// Pabxcfg: the configuration program of the PABX.

#include <QApplication>

#include <string>
#include <vector>

#include "config/app/ck97n_app.h"
#include "config/app/pabxcfg_strings.h"
#include "config/dialogs/register_dialogs.h"
#include "config/frame/main_frame.h"
#include "config/editors/global_page_widgets.h"
#include "config/lists/register_lists.h"
#include "config/pin/pin_dialogs.h"
#include "config/ports/port_dialogs.h"
#include "config/subscriber/int_tln_sheet.h"
#include "data/edition_strings.h"
#include "ui/file_chooser.h"
#include "ui/prompter.h"

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    std::vector<std::string> arguments(argv + 1, argv + argc);
    CommandLine line = ParseCommandLine(arguments);

    platform::StringTable texts = PabxcfgStrings();
    OverlayEditionStrings(texts, BuildEdition(), BuildRow());
    CK97nApp app(MachineEditionSources(texts), line);
    RegisterPinDialogs();
    RegisterConfigDialogs();
    editors::RegisterPortDialogs();
    RegisterSubscriberSheet();
    editors::RegisterGlobalPages({&app.Settings(), nullptr, [&app] { return app.m_fSvcPresent; }});
    RegisterListPages();

    ui::QtPrompter prompter;
    ui::QtFileChooser chooser;
    CMainFrame frame(app, prompter, chooser);
    prompter.SetParent(&frame);
    chooser.SetParent(&frame);
    frame.OnFileNew();
    frame.show();
    if (!line.documentPath.empty())
        frame.OnFileOpen(line.documentPath);
    return application.exec();
}
