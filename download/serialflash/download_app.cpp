/*
 * Turns the argument list into one CDownloadApp, testing each argument against the switches in
 * turn; what fits none of them, or has a malformed value, is collected in unknown.
 */
#include "download/serialflash/download_app.h"

#include <charconv>

namespace serialflash {

namespace {

// The whole rest must be a number: "/X:-5" gives -5, while "/X:" and "/X:12a" fail and leave out
// untouched.
bool NumberAfter(const std::string &arg, std::string_view prefix, int &out)
{
    if (!arg.starts_with(prefix))
        return false;
    const char *begin = arg.data() + prefix.size(), *end = arg.data() + arg.size();
    int value = 0;
    const auto r = std::from_chars(begin, end, value);
    if (r.ec != std::errc() || r.ptr != end)
        return false;
    out = value;
    return true;
}

} // namespace

CDownloadApp CDownloadApp::FromArguments(const std::vector<std::string> &arguments)
{
    CDownloadApp app;
    // "/COM:3" selects 3 and "/COM:0" 10; "/COM:12" is too long and lands in unknown. A repeated
    // switch overwrites the earlier value.
    for (const std::string &arg : arguments) {
        if (arg == "/debug" || arg == "/Debug")
            app.debug = true;
        else if (arg == "/binary" || arg == "/Binary")
            app.binary = true;
        else if (arg == "/savebinary" || arg == "/SaveBinary")
            app.saveBinary = true;
        else if (arg.starts_with("/COM:") && arg.size() == 6 && arg[5] >= '0' && arg[5] <= '9')
            app.comPort = arg[5] == '0' ? 10 : arg[5] - '0';
        else if (arg.starts_with("/FILE:") && arg.size() > 6)
            app.imageFile = arg.substr(6);
        else if (!NumberAfter(arg, "/X:", app.x) && !NumberAfter(arg, "/Y:", app.y))
            app.unknown.push_back(arg);
    }
    return app;
}

} // namespace serialflash
