/*
 * Decides from the Qt platform choice and the display variables whether a window can open. The
 * decision itself works on plain values, while the process-level check gathers them and reports
 * the reason.
 */
#include "ui/display_check.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sstream>

namespace ui {

namespace {

bool IsSet(const char *value) { return value && *value; }

// xcb and wayland talk to a display server (xcb is the default); every other plugin draws
// without one.
bool NeedsDisplayServer(const std::string &platforms) {
    std::istringstream list(platforms);
    // One plugin that needs no server is enough: "xcb;offscreen" gives false. Prefixes are
    // compared so that variants such as "wayland-egl" count too. An empty list leaves the default,
    // which needs a server.
    for (std::string name; std::getline(list, name, ';');)
        if (!name.empty() && name.rfind("xcb", 0) != 0 && name.rfind("wayland", 0) != 0)
            return false;
    return true;
}

} // namespace

std::string NoDisplayReason(const char *platform, const char *x11Display, const char *waylandDisplay) {
    if (!NeedsDisplayServer(IsSet(platform) ? platform : "") || IsSet(x11Display) || IsSet(waylandDisplay))
        return {};
    return "no display: set DISPLAY or WAYLAND_DISPLAY, or run under Xvfb (xvfb-run ./run)";
}

bool EnsureGraphicalDisplay(int argc, char *argv[]) {
    const char *platform = std::getenv("QT_QPA_PLATFORM");
    // Stops one short of the end so that a value always follows. The argument overrides the
    // environment, and the last one given wins.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0)
            platform = argv[i + 1];
    const std::string reason = NoDisplayReason(platform, std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
    if (reason.empty())
        return true;
    const std::string name = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : std::string("program");
    std::cerr << name << ": " << reason << "\n";
    return false;
}

} // namespace ui
