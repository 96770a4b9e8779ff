/*
 * Loads and stores the program's profile values and decides where an edition's profile lives.
 * Reading corrects the window's position and size, so callers get values already adjusted to the
 * edition's minimum. Section names, keys and defaults must match between the get and set
 * functions, or a stored value is not found again.
 */
#include "config/app/profile_settings.h"

#include "data/trace.h"
#include "platform/folders.h"

ProfileSettings ProfileSettingsGet(const platform::AppProfile &profile, int minDX, int minDY) {
    data::Trace("App", "ProfileSettingsGet()");
    ProfileSettings s;
    s.m_iSvcDlg = profile.getInt("Trans", "SvcDlg", 1);
    s.m_iMedia = profile.getInt("Trans", "Media", 0);
    s.m_iScreenX = profile.getInt("Screen", "X", 20);
    s.m_iScreenY = profile.getInt("Screen", "Y", 20);
    s.m_iScreenDX = profile.getInt("Screen", "DX", 0);
    s.m_iScreenDY = profile.getInt("Screen", "DY", 0);
    s.m_fTxAsk = profile.getInt("Dialog", "TxAsk", 1);
    s.m_fRxAsk = profile.getInt("Dialog", "RxAsk", 1);
    s.m_iDispImp = profile.getInt("Dialog", "DispImp", 0);
    // One coordinate out of range resets both: X 100 with Y 400 becomes (20, 20).
    if (s.m_iScreenX >= 3000 || s.m_iScreenY >= 300) {
        s.m_iScreenX = 20;
        s.m_iScreenY = 20;
    }
    // The stored default of 0 is raised here too, so a first run opens at the edition's minimum
    // size.
    if (s.m_iScreenDX < minDX)
        s.m_iScreenDX = minDX;
    if (s.m_iScreenDY < minDY)
        s.m_iScreenDY = minDY;
    return s;
}

bool ProfileSettingsSet(platform::AppProfile &profile, const ProfileSettings &s) {
    data::Trace("App", "ProfileSettingsSet()");
    bool ok = true;
    // The &= operator does not short-circuit, so a failed write does not keep the later values
    // from being written.
    ok &= profile.writeInt("Trans", "SvcDlg", s.m_iSvcDlg);
    ok &= profile.writeInt("Trans", "Media", s.m_iMedia);
    ok &= profile.writeInt("Screen", "X", s.m_iScreenX);
    ok &= profile.writeInt("Screen", "Y", s.m_iScreenY);
    ok &= profile.writeInt("Screen", "DX", s.m_iScreenDX);
    ok &= profile.writeInt("Screen", "DY", s.m_iScreenDY);
    ok &= profile.writeInt("Dialog", "TxAsk", s.m_fTxAsk);
    ok &= profile.writeInt("Dialog", "RxAsk", s.m_fRxAsk);
    ok &= profile.writeInt("Dialog", "DispImp", s.m_iDispImp);
    return ok;
}

// The tests are separate ifs, so a later flag overwrites an earlier one: configuration plus phone
// book gives "Phonebook PABX".
std::string ProfileProgramKey(const EditionSettings &edition) {
    std::string key;
    if (edition.m_fEditionCfg)
        key = "Configuration PABX";
    if (edition.m_fEditionDialName)
        key = "Phonebook PABX";
    if (edition.m_fEditionLcr)
        key = "Lcr CallByCall PABX";
    return key;
}

platform::AppProfile EditionProfile(const EditionSettings &edition, const std::string &applicationName) {
    std::string key = ProfileProgramKey(edition);
    // The key is empty when none of the three flags is set, as in an edition with just the speed
    // dial; its values go to the ini file.
    if (key.empty())
        return platform::AppProfile::inIniFile(platform::configFolder() / "pabxcfg.ini");
    return platform::AppProfile::inRegistry("Dravo\\" + key, applicationName);
}
