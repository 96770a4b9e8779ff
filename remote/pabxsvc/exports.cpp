// libpabxsvc.so: the five exports by which Remotesvc drives Pabxsvc, over the one
// master of the process.
#include "remote/include/service_library.h"
#include "remote/pabxsvc/config_dialog_widget.h"
#include "remote/pabxsvc/layer_codes.h"
#include "remote/pabxsvc/master.h"
#include "remote/pabxsvc/route_dialog.h"
#include "remote/pabxsvc/route_dialog_widget.h"
#include "remote/pabxsvc/svc_app.h"
#include "remote/statview/state_trace.h"
#include "ui/prompter.h"

#include <QApplication>

#include <memory>

namespace {

using namespace pabxsvc;

// The state shared by the exports. Members are destroyed in reverse order, so the master goes
// before the route dialogs, the application and the prompter it works with, and the trace goes
// last.
struct Library {
    statview::StateTracer trace{statview::PabxsvcTraits()};
    std::unique_ptr<ui::Prompter> prompter;
    std::unique_ptr<CSvcApp> app;
    std::unique_ptr<RouteDialogManager> routeDialogs;
    // Set only after a successful Open; null means closed.
    std::unique_ptr<CMaster> master;

    // Dialogs only where a GUI runs.
    static bool HasGui() { return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr; }
};

Library &TheLibrary()
{
    // Built at the first export call, not when the library is loaded.
    static Library library;
    return library;
}

} // namespace

extern "C" {

// The export has a plain C name and default visibility, so it can be looked up by name even where
// other symbols are hidden.
__attribute__((visibility("default"))) int Open(platform::Handle manager, remote::CIsdnportWnd *port,
                                                remote::ServiceList *services, remote::StateList *states)
{
    Library &library = TheLibrary();
    library.trace.StateTrace(1, "Open[Master]: extern 'C'");
    // A second Open without a Close succeeds, keeps the running master and ignores the new
    // arguments.
    if (library.master)
        return 0;
    // The application outlives Close and is reused by the next Open. It is discarded only when its
    // initialisation fails, so that a later Open tries again.
    if (!library.app) {
        if (Library::HasGui())
            library.prompter = std::make_unique<ui::QtPrompter>();
        library.app = std::make_unique<CSvcApp>(library.trace, library.prompter.get());
        if (!library.app->InitInstance()) {
            library.app.reset();
            return kMasterWindowFailed;
        }
    }
    // Without a GUI the manager gets an empty factory.
    library.routeDialogs = std::make_unique<RouteDialogManager>(
        Library::HasGui() ? RouteDialogManager::ViewFactory(MakeRouteDialogWidget) : RouteDialogManager::ViewFactory());
    // Held locally until it has opened, so a failure leaves the library closed.
    auto master = std::make_unique<CMaster>(*library.app, library.routeDialogs.get());
    // The master takes the dialogs in its constructor and the dialogs need the master's context,
    // so this second half of the link has to follow.
    library.routeDialogs->SetContext(&master->Context());
    const int result = master->Open(manager, port, services, states);
    if (result != 0) {
        // The application stays for the next attempt.
        library.routeDialogs.reset();
        return result;
    }
    if (Library::HasGui())
        master->SetConfigDialog(ShowConfigDialog);
    library.master = std::move(master);
    return 0;
}

__attribute__((visibility("default"))) int Close()
{
    Library &library = TheLibrary();
    library.trace.StateTrace(1, "Close[Master]: extern 'C'");
    // Closing a library that is not open does nothing here and still returns 0.
    if (library.master) {
        library.master->Close();
        library.master.reset();
    }
    library.routeDialogs.reset();
    return 0;
}

__attribute__((visibility("default"))) int CheckCallAcceptance(remote::OfferList *offers, const char *called,
                                                               const char *calling, std::uint32_t serviceCode)
{
    Library &library = TheLibrary();
    library.trace.StateTrace(1, "CheckCallAcceptance[Master]: extern 'C'");
    // While closed, the answer is 0 and the offer list is left untouched.
    return library.master ? library.master->CheckCallAcceptance(offers, called, calling, serviceCode) : 0;
}

__attribute__((visibility("default"))) int AcceptCall(remote::ConnectionId connection, remote::DataPipeId pipe,
                                                      std::uint32_t serviceCode)
{
    Library &library = TheLibrary();
    library.trace.StateTrace(1, "AcceptCall[Master]: extern 'C'");
    return library.master ? library.master->AcceptCall(connection, pipe, serviceCode) : 0;
}

__attribute__((visibility("default"))) int CheckInCallNumbers(const char *numbers, std::uint32_t size)
{
    Library &library = TheLibrary();
    library.trace.StateTrace(1, "CheckInCallNumbers[Master]: extern 'C'");
    return library.master ? library.master->CheckInCallNumbers(numbers, size) : 0;
}
}

// The exports have the types Remotesvc binds.
static_assert(std::is_same_v<decltype(&Open), remote::ServiceLibraryOpen>);
// A lookup by name does not compare signatures, so a parameter changed on one side only has to
// fail here, at build time.
static_assert(std::is_same_v<decltype(&Close), remote::ServiceLibraryClose>);
static_assert(std::is_same_v<decltype(&CheckCallAcceptance), remote::ServiceLibraryCheckCallAcceptance>);
static_assert(std::is_same_v<decltype(&AcceptCall), remote::ServiceLibraryAcceptCall>);
static_assert(std::is_same_v<decltype(&CheckInCallNumbers), remote::ServiceLibraryCheckInCallNumbers>);
