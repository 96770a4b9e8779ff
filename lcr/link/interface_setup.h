#pragma once
// What the program gives the phone set interfaces besides the CTI link's own setup: the dialog
// runner, clock and texts, the settings name, the loaders of the outside libraries (tests put
// theirs in place), the main window and the feature word.

#include "lcr/link/interface_cti.h"
#include "lcr/link/transfer_runner.h"

#include "platform/message_target.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace lcr {

struct InterfaceSetup {
    CtiInterfaceSetup cti; // its runner, clock and texts serve the other interfaces too
    std::string settingsName = "Tarifload";                         // the program's registry name
    std::function<bool(platform::Library &)> comlineLoader;         // none: "Comline.dll"
    std::function<bool(platform::Library &)> portV24Loader;         // none: "PortV24.Dll"
    std::function<bool(platform::Library &, std::string_view)> svcLoader; // none: by role
    std::filesystem::path driversFolder;                            // none: "Drivers" in the data folder
    std::uint32_t features = 0;

    const platform::Clock &Clock() const { return cti.clock ? *cti.clock : platform::SystemClock::instance(); }
    const platform::StringTable &Texts() const;
};

// Runs one transfer of an engine under the runner, with a message target of its own whose
// messages `route` hands to the engine; the dialog's result (kResultCancel without a runner).
// `inWork` gets the document in work at the end.
template <class Engine>
int RunTransfer(TransferRunner *runner, const char *className,
                const std::function<std::unique_ptr<Engine>(TransferView &, platform::Handle)> &make,
                const std::function<void(Engine &, const platform::Message &)> &route,
                CTarifloadDoc **inWork = nullptr)
{
    if (!runner)
        return kResultCancel;
    Engine *engine = nullptr;
    platform::CallbackTarget window(className, "", [&](const platform::Message &m) -> platform::LResult {
        if (engine && !engine->Ended())
            route(*engine, m);
        return 0;
    });
    const int result = runner->Run([&](TransferView &view) { return make(view, window.handle()); },
                                   [&](TransferEngine *e) {
                                       engine = static_cast<Engine *>(e);
                                       if (e && inWork)
                                           *inWork = e->DocumentInWork();
                                   });
    engine = nullptr;
    return result;
}

} // namespace lcr
