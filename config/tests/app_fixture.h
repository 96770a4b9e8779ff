#pragma once
// An application context of any edition in the test's own folders.

#include <filesystem>
#include <memory>
#include <string>

#include "config/app/ck97n_app.h"
#include "data/edition_strings.h"
#include "platform/folders.h"

inline std::unique_ptr<CK97nApp> MakeApp(Edition edition = Edition::Cfg, CommandLine line = {},
                                         const char *row = "DRAVO") {
    return std::make_unique<CK97nApp>(EditionSourcesFor(EditionStrings(edition, row)), line);
}

// A file of that name in the user's data folder, which is made if it is not there yet.
inline std::string DataFile(const std::string &name) {
    std::filesystem::create_directories(platform::dataFolder());
    return (platform::dataFolder() / name).string();
}
