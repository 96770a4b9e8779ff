// Chargelog: reads the call charges out of the PABX, shows, sums, filters and keeps them.
// "chargelog -a FILE" reads the records out unattended, appends them to FILE and quits.

#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QTimer>

#include "charges/app/geb_app.h"
#include "charges/app/qt_charge_dialogs.h"
#include "charges/frame/geb_view.h"
#include "charges/frame/main_frame.h"
#include "charges/records/charge_strings.h"
#include "data/trace.h"
#include "platform/event_loop.h"
#include "platform/message_target.h"
#include "platform/qt/qt_loop_host.h"
#include "protocol/layer_registry.h"
#include "protocol/layer_timer_window.h"
#include "protocol/svc/layer_svcx.h"
#include "ui/dialog_runner.h"
#include "ui/display_check.h"
#include "ui/file_chooser.h"
#include "ui/prompter.h"
#include "ui/stock_translations.h"

namespace {

// Whether the client service library can be opened: its layer made and asked, not opened.
bool ServiceLibraryAvailable(platform::EventLoop &loop, protocol::LayerRegistry &registry) {
    // The layer gets this target's handle, so the target is declared first and outlives it. It
    // answers 0 to each message.
    platform::CallbackTarget window(loop, "CMainFrame", "", [](const platform::Message &) { return platform::LResult{0}; });
    std::uint32_t message = 0;
    protocol::CLayerPP_SvcX layer(registry, window.handle(), &message, false, charges::readout::kChargeServiceKind,
                                  charges::readout::kChargeServiceLibrary);
    return layer.SvcExist() != 0;
}

} // namespace

// Returns 1 when start-up stops early: no display, texts missing, no settings path, or
// InitInstance false. After that the event loop's code is returned.
int main(int argc, char *argv[]) {
    // Has to come before QApplication, whose constructor aborts the process when no display
    // platform can be started.
    if (!ui::EnsureGraphicalDisplay(argc, argv))
        return 1;
    QApplication application(argc, argv);
    ui::InstallGermanStockTexts();
    // Missing texts end the run, while damaged modes only bring a warning and the start goes on.
    switch (charges::CheckChargeTexts(charges::ChargeTexts())) {
    case charges::TextCheck::Missing:
        QMessageBox::warning(nullptr, charges::kFatalTextsCaption, charges::kFatalTextsMessage);
        return 1;
    case charges::TextCheck::ModesDamaged: QMessageBox::warning(nullptr, {}, charges::kModesMessage); break;
    case charges::TextCheck::Ok: break;
    }

    // The objects from here on are passed on by reference or pointer, so each is declared after
    // those it uses and destroyed before them.
    platform::EventLoop loop;
    platform::QtLoopHost loopHost(loop);
    protocol::LayerRegistry registry(loop.clock());
    protocol::LayerTimerWindow timers(loop, registry);

    ui::QtPrompter prompter;
    ui::QtFileChooser chooser;
    ui::QtDialogRunner runner;
    charges::readout::ReadOutSetup setup;
    setup.loop = &loop;
    setup.registry = &registry;
    setup.prompter = &prompter;
    setup.runner = &runner;
    charges::DialogReadOut readOut(setup);

    // The callbacks below capture this variable by reference, not its value, so they see the
    // window once it is assigned further down.
    CMainFrame *frame = nullptr;
    std::unique_ptr<charges::QtChargeDialogs> dialogs;
    // Breaks a circle: the application wants its dialogs when constructed, but the real dialogs
    // need the application's context. Until target is set, RunFilter answers false.
    struct LateDialogs final : charges::ChargeDialogs {
        charges::ChargeDialogs *target = nullptr;
        bool RunFilter(std::uint32_t word) override { return target && target->RunFilter(word); }
    } late;

    const std::filesystem::path ini = charges::ChargeProfilePath();
    // Tested before the application is constructed, because its profile is opened from this path.
    if (ini.empty()) {
        QMessageBox::warning(nullptr, QString::fromStdString(charges::ChargeTexts().text(charges::kTextError)),
                             "Der Ordner für die Einstellungen läßt sich nicht anlegen.");
        return 1;
    }
    std::vector<std::string> arguments(argv + 1, argv + argc);
    charges::CGebApp app(
        platform::AppProfile::inIniFile(ini), charges::ParseChargeCommandLine(arguments),
        charges::AppServices{prompter, chooser, late, readOut,
                             [&frame](int id) {
                                 // The zero timer defers the command until control is back in the
                                 // event loop, so it does not run inside the caller. The window
                                 // must exist by then; as the context object it also cancels the
                                 // call if it is destroyed first.
                                 QTimer::singleShot(0, frame, [&frame, id] { frame->RunCommand(id); });
                             },
                             [](bool on) {
                                 // Qt keeps override cursors on a stack, so each call with true
                                 // needs one with false, or the wait cursor stays.
                                 if (on)
                                     QApplication::setOverrideCursor(Qt::WaitCursor);
                                 else
                                     QApplication::restoreOverrideCursor();
                             },
                             [&frame] {
                                 // Calls that come before the window exists are dropped.
                                 if (frame) {
                                     frame->View().OnUpdate();
                                     frame->UpdateCommands();
                                 }
                             },
                             [&frame](const charges::FilterTotals &totals) {
                                 if (frame)
                                     frame->ShowTotals(totals);
                             },
                             [&frame] {
                                 if (frame)
                                     frame->SetupStatusBar();
                             }});
    dialogs = std::make_unique<charges::QtChargeDialogs>(app.Context(), prompter, runner);
    late.target = dialogs.get();

    CMainFrame mainFrame(app, prompter, chooser);
    // Set before InitInstance, so that updates and prompts raised there already reach the window.
    frame = &mainFrame;
    prompter.SetParent(frame);
    chooser.SetParent(frame);
    dialogs->SetParent(frame);
    readOut.SetParent(frame);
    app.SetServiceAvailable(ServiceLibraryAvailable(loop, registry));
    if (!app.InitInstance())
        return 1;
    // Brings the view and the command states up to date before the window is first shown, whether
    // or not InitInstance reported a change.
    mainFrame.View().OnUpdate();
    mainFrame.UpdateCommands();
    mainFrame.show();

    // The batch run's steps, one an idle pass.
    QTimer idle;
    // While OnIdle reports more work the interval is 0 and the next step follows at once;
    // otherwise it is asked again every 50 ms, which keeps the processor free.
    QObject::connect(&idle, &QTimer::timeout, [&app, &idle] { idle.setInterval(app.OnIdle(true) ? 0 : 50); });
    idle.start(0);
    const int code = application.exec();
    // Stopped first, so that no further idle step can run if ExitInstance processes events.
    idle.stop();
    app.ExitInstance();
    return code;
}
