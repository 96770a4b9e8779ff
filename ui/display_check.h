#pragma once
// A GUI program needs a display server unless Qt is told to draw elsewhere (offscreen,
// VNC, ...). Without one Qt aborts with a message about platform plugins; the programs
// check first and end with a plain reason instead.

#include <string>

namespace ui {

// Why no window can open, or empty when one can. `platform` is what Qt is told to use
// (QT_QPA_PLATFORM or the "-platform" argument, may be a ";" list), `x11Display` and
// `waylandDisplay` the DISPLAY and WAYLAND_DISPLAY values; null or empty means unset.
std::string NoDisplayReason(const char *platform, const char *x11Display, const char *waylandDisplay);

// Checks this process's arguments and environment; on a missing display tells standard
// error why, prefixed by the program's name, and returns false. Call before QApplication.
bool EnsureGraphicalDisplay(int argc, char *argv[]);

} // namespace ui
