#pragma once
// An application context of any edition in the test's own folders.

#include <memory>

#include "config/app/ck97n_app.h"
#include "data/edition_strings.h"

inline std::unique_ptr<CK97nApp> MakeApp(Edition edition = Edition::Cfg, CommandLine line = {},
                                         const char *row = "DRAVO") {
    return std::make_unique<CK97nApp>(EditionSourcesFor(EditionStrings(edition, row)), line);
}
