#pragma once
// What the data transfer page and the download dialogs need of the program around them:
// Isdnport's objects, the main frame's transfer commands and status icon, and the keys held
// at a click.

#include <functional>

#include "remote/include/isdnport_interface.h"

namespace lcr {

struct DownloadServices {
    // A new object (count 1) that the caller releases; null without Isdnport.
    std::function<remote::CIsdnportWnd *()> queryIsdnport = [] { return nullptr; };
    std::function<void(int command)> frameCommand = [](int) {};
    std::function<void(int iconId)> statusIcon = [](int) {};
    // The download's key mode from the keys held now (Ctrl+Alt 1, Ctrl+Shift 2, else 0).
    std::function<int()> keyMode;
};

// Ctrl and Alt give 1, Ctrl and Shift 2 (tested in that order, the second winning), else 0.
int KeyModeOf(bool control, bool alt, bool shift);
// The same from the keyboard's state now.
int KeyModeNow();

// Releases an Isdnport object when it goes.
struct IsdnportRelease {
    void operator()(remote::CIsdnportWnd *port) const {
        if (port)
            port->Release();
    }
};

} // namespace lcr
