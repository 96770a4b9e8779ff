#pragma once
// The steps of Vemu2ConfigDialog around the dialog itself: an application to show it
// in, the link's files present, the one-dialog-anywhere lock, then the modal run.
// The library runs it on Qt and the platform; tests script the surroundings.

#include "link/linkcfg/linkcfg_texts.h"

#include <string>

namespace linkcfg {

inline constexpr int kDialogLockWaitMs = 500;

class ConfigDialogSurroundings {
public:
    virtual ~ConfigDialogSurroundings() = default;
    // A widget application runs in the calling process.
    virtual bool haveApplication() = 0;
    // The interface library and the control program are in the program folder.
    virtual bool componentsPresent() = 0;
    // The lock no other settings dialog holds; false when it is not had within the time.
    virtual bool acquireDialogLock(int timeoutMs) = 0;
    virtual void releaseDialogLock() = 0;
    virtual void showInformation(const std::string &text, const std::string &caption) = 0;
    // Runs the dialog modally; true when the user confirmed with OK.
    virtual bool runDialog() = 0;
    virtual void trace(int level, const std::string &text) = 0;
};

// 1 when the user confirmed with OK, else 0.
int runConfigDialog(ConfigDialogSurroundings &surroundings, const LinkCfgTexts &texts);

} // namespace linkcfg
