#pragma once
// CSvcConfigDlg: the configuration dialog of one service kind, as logic. It loads
// the kind's settings, offers Remotesvc's incoming called numbers as the incoming
// filter (the first entry stands for none), and writes the settings back at OK, the
// password sealed. The field shows no stored password: left empty it keeps the
// stored one (re-sealed, so a value stored in clear by an earlier installation is
// protected from then on). A thin widget shows it; the client library's
// configuration dialog uses the same logic.

#include <string>
#include <vector>

namespace pabxsvc {

class KindSettings;

class CSvcConfigDlg {
public:
    static constexpr std::size_t kMaxCredentialLength = 20;
    static constexpr const char *kTitle = "Dienst einrichten";

    // noNumberText: the resource library's string 12.
    CSvcConfigDlg(KindSettings &settings, std::string kindName, std::string noNumberText);

    void OnInitDialog();
    // The combo box (control 1018): entry 0 is none; enables 1001 for any other.
    void SelectInCalled(int entry);
    // Button 1004: no incoming filters, and the login name as user name.
    void OnReset();
    // Writes the settings; false when one could not be stored (the dialog then stays).
    bool OnOK();

    std::string title;
    std::vector<std::string> inCalledEntries; // control 1018
    int inCalledSelection = 0;
    bool inCallingEnabled = false; // control 1001
    std::string inCalling;         // 1001
    std::string application;       // 1005
    std::string outCalling;        // 1003
    std::string outCalled;         // 1002
    std::string password;          // 1006, typed; empty keeps the stored one
    bool passwordStored = false;
    std::string userName; // 1007

    // Remotesvc's "Incoming called numbers", zero-terminated strings one after another.
    static std::vector<std::string> IncomingCalledNumbers();

private:
    KindSettings &m_settings;
    std::string m_kindName;
    std::string m_noNumberText;
};

} // namespace pabxsvc
