#pragma once
// Makes every editor of the program known to the editor factory: the pages of the
// page view and the dialogs the pages and commands open. The program and the tests
// that build its main window register through this one function, so both see the
// same editors.

#include <functional>

class CData_All;
struct ProfileSettings;

namespace editors {
class TransferCommands;
}

struct ProgramEditorsEnvironment {
    ProfileSettings *settings = nullptr;            // the medium values of the data exchange page
    editors::TransferCommands *pageCommands = nullptr; // what the data exchange page's buttons run
    std::function<bool()> serviceLayerPresent;
    std::function<void(CData_All &)> sendAws;         // "Senden" of the call-forwarding dialog
};

void RegisterProgramEditors(const ProgramEditorsEnvironment &environment);
