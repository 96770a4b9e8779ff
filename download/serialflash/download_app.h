#pragma once
// The start options of the serial download program. Each switch is a whole argument
// ("/debug", "/Debug", ...); "/COM:", "/FILE:", "/X:" and "/Y:" begin an argument,
// whose rest is the value. A path that holds "/debug" switches nothing.

#include <string>
#include <vector>

namespace serialflash {

struct CDownloadApp {
    bool debug = false;
    bool binary = false;
    bool saveBinary = false;
    int comPort = 0;        // 0: the stored port; "0" means 10
    std::string imageFile;  // given with "/FILE:": loaded at start, and by File/Open
    int x = -1, y = -1;
    std::vector<std::string> unknown; // arguments that are no switch, for the user

    static CDownloadApp FromArguments(const std::vector<std::string> &arguments);
};

} // namespace serialflash
