#pragma once
// What the program gives the phone set interfaces besides the CTI link's own setup: the dialog
// runner, clock and texts, the settings name, the loaders of the outside libraries (tests put
// theirs in place), the main window and the feature word.

#include "lcr/link/interface_cti.h"
#include "lcr/link/transfer_runner.h"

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

} // namespace lcr
