/*
 * Turns the command line into start options and opens the program's settings. Switches are
 * compared exactly, in two spellings each, so "/DEBUG" ends up in `unknown` with other unmatched
 * arguments.
 */
#include "download/isdnflash/isdnflash_app.h"

#include "platform/folders.h"

namespace isdnflash {

CZYN_DownloadApp CZYN_DownloadApp::FromArguments(const std::vector<std::string> &arguments)
{
    CZYN_DownloadApp app;
    for (const std::string &arg : arguments) {
        if (arg == "/debug" || arg == "/Debug")
            app.debug = true;
        else if (arg == "/binary" || arg == "/Binary")
            app.binary = true;
        else if (arg == "/savebinary" || arg == "/SaveBinary")
            app.saveBinary = true;
        else if (arg == "/showtime" || arg == "/ShowTime")
            app.showTime = true;
        else
            app.unknown.push_back(arg);
    }
    return app;
}

platform::AppProfile ProgramProfile()
{
    // Comes first so that the folder exists before the profile is opened in it.
    platform::ensureFolder(platform::configFolder());
    return platform::AppProfile::inIniFile(platform::configFolder() / "isdnflash.ini");
}

} // namespace isdnflash
