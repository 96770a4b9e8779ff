#pragma once
// The nine values the program keeps in its profile between runs, and where that
// profile lives for an edition.

#include <string>

#include "data/edition_context.h"
#include "platform/app_profile.h"

struct ProfileSettings {
    int m_iSvcDlg = 1;
    int m_iMedia = 0;
    int m_iScreenX = 20;
    int m_iScreenY = 20;
    int m_iScreenDX = 0;
    int m_iScreenDY = 0;
    int m_fTxAsk = 1;
    int m_fRxAsk = 1;
    int m_iDispImp = 0;
};

// Reads the values with their defaults. A window placed at X 3000 or more or Y 300
// or more comes back to (20, 20); a size below the edition's minimum is raised to it.
ProfileSettings ProfileSettingsGet(const platform::AppProfile &profile, int minDX, int minDY);
// Writes all nine; false when one could not be written.
bool ProfileSettingsSet(platform::AppProfile &profile, const ProfileSettings &settings);

// The registry program key of an edition ("Configuration PABX" ...), the last edition
// flag set winning; empty when the edition keeps a private profile file.
std::string ProfileProgramKey(const EditionSettings &edition);
// The profile of an edition: under the maker "Dravo" and the program key, then the
// application name; else the private file "pabxcfg.ini" in the user's config folder.
platform::AppProfile EditionProfile(const EditionSettings &edition, const std::string &applicationName);
