#pragma once
// The six pages of the configuration's global objects as widgets over their logic:
// data exchange, system settings, charges, remote maintenance, LCR global and modules.

#include <functional>

struct ProfileSettings;

namespace editors {

class TransferCommands;

// What the pages need of the program beyond the configuration.
struct GlobalPagesEnvironment {
    ProfileSettings *settings = nullptr;  // the medium values the data exchange page edits
    TransferCommands *commands = nullptr; // what its buttons run
    std::function<bool()> serviceLayerPresent;
};

// Makes the pages known to the editor factory. The data exchange page is made only
// when the environment has settings and commands.
void RegisterGlobalPages(const GlobalPagesEnvironment &environment);

} // namespace editors
