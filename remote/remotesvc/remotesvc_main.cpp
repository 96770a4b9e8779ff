// remotesvc: the tray program that owns the PC's ISDN port, loads the service
// libraries and decides about every incoming ISDN call. One instance at a time.
//
//   remotesvc            (its settings under "Software\Dravo\Marvik")

#include "platform/event_loop.h"
#include "platform/process_mutex.h"
#include "platform/qt/qt_loop_host.h"
#include "platform/registry.h"
#include "remote/isdnport/isdnport_wnd.h"
#include "remote/remotesvc/main_dialog.h"
#include "remote/remotesvc/main_window.h"
#include "remote/remotesvc/rsres_ids.h"
#include "remote/remotesvc/service_library_loader.h"
#include "remote/remotesvc/state_list.h"
#include "remote/resources/resource_library.h"
#include "remote/statview/state_trace.h"
#include "ui/display_check.h"
#include "ui/prompter.h"
#include "ui/stock_translations.h"

#include <QApplication>
#include <QMessageBox>
#include <QSessionManager>
#include <QSystemTrayIcon>

#include <csignal>
#include <functional>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

constexpr const char *kPreferencesKey = "Software\\Dravo\\Marvik\\Preferences";

// Returns the resource library's name from the machine-wide preferences. When the value cannot be
// read, the default name is written there and returned, so a later start finds it.
std::string ResourceLibrarySetting()
{
    auto value = platform::registry::readString(platform::RegistryRoot::LocalMachine, kPreferencesKey,
                                                "Resource Library");
    if (value)
        return *value;
    platform::registry::write(platform::RegistryRoot::LocalMachine, kPreferencesKey, "Resource Library",
                              platform::RegistryValue::string("RSresGer.dll"));
    return "RSresGer.dll";
}

// An empty rectangle leaves the window's present geometry alone, so a missing stored position does
// no harm.
void ApplyRect(QWidget &window, const remotesvc::Rect &rect)
{
    if (!rect.empty())
        window.setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

remotesvc::Rect RectOf(const QWidget &window)
{
    // Right and bottom are exclusive, matching ApplyRect(): left 100 and width 400 give 500.
    // QRect::right() would give 499, and the window would shrink by a pixel with each save and
    // restore.
    const QRect g = window.geometry();
    return {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

// The port is given back through its own Release() instead of delete.
struct PortRelease {
    void operator()(remote::CIsdnportWnd *port) const { port->Release(); }
};

} // namespace

int main(int argc, char *argv[])
{
    if (!ui::EnsureGraphicalDisplay(argc, argv))
        return 1;
    // A session end by signal runs the same exit as the desktop's.
    sigset_t stopSignals;
    // Blocked before QApplication is made, so that threads started later inherit the mask. An
    // unblocked signal would take its default action and end the process instead of reaching the
    // signalfd below.
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    sigprocmask(SIG_BLOCK, &stopSignals, nullptr);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Marvik"));
    // The windows only hide when closed; without this, hiding the last one could end a program
    // that should live on in the tray.
    QApplication::setQuitOnLastWindowClosed(false);
    ui::InstallGermanStockTexts();

    platform::NamedMutex instance;
    if (!instance.open("Dravo Marvik"))
        return 0;
    // An abandoned mutex also counts as ours: its former owner ended without unlocking it.
    const auto locked = instance.lock(10);
    if (locked != platform::LockResult::Locked && locked != platform::LockResult::Abandoned)
        return 0; // another instance runs

    auto profile = remotesvc::MarvikProfile();
    remotesvc::Settings settings = remotesvc::ReadSettings(profile);
    auto resources = remote::LoadResourceLibrary(ResourceLibrarySetting());
    if (!resources) {
        QMessageBox::critical(nullptr, QString(), QStringLiteral("Error loading resource library!"));
        instance.unlock();
        return 1;
    }
    const platform::StringTable &texts = resources->table;

    platform::EventLoop loop;
    platform::QtLoopHost host(loop);
    // Served from the start, also inside the message boxes of the set-up.
    bool stopRequested = false;
    std::function<void()> onStop;
    const int stopFd = ::signalfd(-1, &stopSignals, SFD_CLOEXEC | SFD_NONBLOCK);
    if (stopFd >= 0)
        loop.watchFd(stopFd, 0x001 /* EPOLLIN */, [&](std::uint32_t) {
            signalfd_siginfo info;
            // Reads until the non-blocking descriptor is empty, so several pending signals lead to
            // one stop request and the watch does not fire again for them.
            while (::read(stopFd, &info, sizeof info) == sizeof info) {
            }
            // Remembered for the set-up code: until onStop is set there is no complete exit to
            // run, so the flag is checked once everything is connected.
            stopRequested = true;
            if (onStop)
                onStop();
            else
                QCoreApplication::exit(0); // leaves a set-up message box
        });
    statview::StateTracer trace(statview::RemotesvcTraits());
    ui::QtPrompter prompter;
    remotesvc::WindowsSetUp setUp{&texts, &settings, &prompter, &loop.clock(), QSystemTrayIcon::isSystemTrayAvailable()};
    remotesvc::CMainWindow window(setUp);
    prompter.SetParent(&window);
    remotesvc::CMainDialog manager(trace, texts, window, settings.preferences);
    window.SetManager(&manager);

    // Declared after the manager and the window, so on leaving main the port is released before
    // either of them is destroyed.
    std::unique_ptr<remote::CIsdnportWnd, PortRelease> port(new remote::isdnport::CIsdnportWnd());
    const int constructed = port->Construct(manager.handle(), 0, 1);
    // Only 1 means success. The error box is left out when a stop was requested, as nobody should
    // have to answer it then.
    if (constructed != 1) {
        // Without CAPI no call can ever reach the program.
        if (!stopRequested)
            prompter.Tell(texts.text(remotesvc::kStrCapiFailed), ui::Severity::Error);
        port.reset();
        instance.unlock();
        return 1;
    }
    manager.SetPort(port.get());
    auto &states = window.StateWindow().List();
    states.SetPort(port.get());
    manager.SetStateList(&states);
    // Entered before InitServices(), so the program's own row comes ahead of those the libraries
    // add while opening.
    window.Services().AddRow(texts.text(remotesvc::kStrOwnService), 1, manager.handle());
    window.StateWindow().Apply();

    // The libraries get the port and both lists as plain pointers, so these must outlive them;
    // exitProgram keeps to that order.
    remotesvc::ServiceLibrarySetUp libraries{manager.handle(), port.get(), &window.Services(), &states, &prompter,
                                            texts.text(remotesvc::kStrOpenFailed), {}};
    manager.Libraries() = remotesvc::InitServices(libraries, trace);
    ApplyRect(window, settings.mainWindow);
    ApplyRect(window.StateWindow(), settings.stateWindow);
    if (!window.Tray())
        window.show();

    bool exiting = false;
    // The one way out for the menu, signals and the session's end. Returns true only when the
    // shutdown was carried out; a refused confirmation leaves everything running and may be tried
    // again.
    auto exitProgram = [&](bool ask) {
        if (exiting)
            return false;
        // Without a user to ask, the counts are cleared before ConfirmExit() is called.
        if (!ask)
            manager.ClearCounts();
        if (!manager.ConfirmExit())
            return false;
        // Set before the teardown, so a further request arriving meanwhile returns at once and
        // nothing is closed twice.
        exiting = true;
        settings.mainWindow = RectOf(window);
        settings.stateWindow = RectOf(window.StateWindow());
        remotesvc::WriteSettings(profile, settings, states.ColumnWidths());
        // The libraries are closed first, while the port and the lists they were given still
        // exist. Then the manager and the state list let go of the port, and only after that is it
        // released.
        remotesvc::DeinitServices(manager.Libraries());
        manager.DetachPort();
        manager.SetStateList(nullptr);
        states.SetPort(nullptr);
        port.reset();
        QCoreApplication::exit(0); // quit() would ask the windows, and ours only hide
        return true;
    };
    window.onExit = [&] { return exitProgram(true); };
    onStop = [&] { exitProgram(false); };
    // A stop during the set-up is made good here. Calling exit() before exec() has no lasting
    // effect, so main returns itself instead of entering the event loop.
    if (stopRequested) {
        exitProgram(false);
        instance.unlock();
        return 0;
    }
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app, [&](QSessionManager &) { exitProgram(false); });
    std::printf("ready\n");
    std::fflush(stdout);
    const int rc = app.exec();
    // Covers an event loop that ended by another route than exitProgram.
    if (!exiting)
        exitProgram(false);
    instance.unlock();
    return rc;
}
