/*
 * Runs a table of environment settings through NoDisplayReason, where an empty reason means a
 * window can open and any other must name the variables to set.
 */
#include <gtest/gtest.h>

#include "ui/display_check.h"

namespace {

struct DisplayRow {
    const char *platform;
    const char *x11;
    const char *wayland;
    bool opens;
};

TEST(DisplayCheck, AWindowNeedsADisplayServerUnlessQtDrawsElsewhere) {
    // An empty variable counts like an unset one. In a list of platforms, one that needs no server
    // is enough: "wayland;offscreen" opens, "wayland;xcb" doesn't.
    const DisplayRow rows[] = {
        {nullptr, nullptr, nullptr, false}, {"", "", "", false},
        {"xcb", nullptr, nullptr, false},    {"wayland;xcb", nullptr, nullptr, false},
        {nullptr, ":0", nullptr, true},      {nullptr, nullptr, "wayland-0", true},
        {"xcb", ":99", nullptr, true},       {"offscreen", nullptr, nullptr, true},
        {"wayland;offscreen", nullptr, nullptr, true}, {"vnc", nullptr, nullptr, true},
    };
    for (const DisplayRow &row : rows) {
        SCOPED_TRACE(std::string(row.platform ? row.platform : "<unset>") + " " + (row.x11 ? row.x11 : "<unset>"));
        const std::string reason = ui::NoDisplayReason(row.platform, row.x11, row.wayland);
        EXPECT_EQ(reason.empty(), row.opens) << reason;
        if (!row.opens) {
            EXPECT_NE(reason.find("DISPLAY or WAYLAND_DISPLAY"), std::string::npos);
        }
    }
}

} // namespace
