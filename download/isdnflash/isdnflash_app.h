#pragma once
// The start options of the ISDN download program: "/debug" (or "/Debug") shows the
// debug area, "/binary" starts in binary mode, "/savebinary" saves the converted image,
// "/showtime" shows the Show Time window. Each is a whole argument, so a path that
// holds "/debug" switches nothing.

#include <string>
#include <vector>

#include "platform/app_profile.h"

namespace isdnflash {

struct CZYN_DownloadApp {
    bool debug = false;
    bool binary = false;
    bool saveBinary = false;
    bool showTime = false;
    std::vector<std::string> unknown; // arguments that are no switch, for the user

    static CZYN_DownloadApp FromArguments(const std::vector<std::string> &arguments);
};

// The program's settings: "isdnflash.ini" in the user's config folder, which is made
// when it is missing.
platform::AppProfile ProgramProfile();

} // namespace isdnflash
