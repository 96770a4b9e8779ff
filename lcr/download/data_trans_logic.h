#pragma once
// The data transfer page without widgets: the connection data of the ISDN download, the
// PABX-download check, the choice of interface by the feature word and what each interface
// offers, and the buttons' effects. Isdnport's object may be missing: the download is off then.

#include <cstdint>
#include <map>
#include <string>

#include "platform/message.h"
#include "remote/include/isdnport_interface.h"

namespace lcr {

class CTarifloadDoc;

enum DataTransControl : int {
    IDC_DT_ISDN_LABEL1 = 1000, IDC_DT_ISDN_LABEL2 = 1001, IDC_PABX_DOWNLOAD = 1004, IDC_READ = 1028,
    IDC_SEND = 1029, IDC_VIA_CTI = 1030, IDC_VIA_SVC = 1031, IDC_VIA_ISDN = 1032, IDC_CONFIG_CTI = 1033,
    IDC_CONFIG_SVC = 1034, IDC_CONFIG_V24 = 1035, IDC_PABX_CONNECTED = 1050, IDC_MSN = 1051, IDC_PREFIX = 1052,
    IDC_DOWNLOAD = 1053, IDC_PREFIX_LABEL = 1054,
};

// The connection values of the download in the user's settings ("Preferences").
void WriteConnectionProfile(const CTarifloadDoc &doc);

// Which of the link (0x200) and the service library (0x400) the feature word offers and
// the PC has; a selected one that is missing gives way to the other.
struct InterfaceChoice {
    bool ctiOffered = false, svcOffered = false;
    bool ctiUsable = true, svcUsable = true;
};
InterfaceChoice ChoosePabxInterfaces(CTarifloadDoc &doc);

class DataTransLogic {
public:
    DataTransLogic(CTarifloadDoc &doc, remote::CIsdnportWnd *port, remote::Hwnd window);

    void OnInitDialog();
    void Load();
    void PabxConnectedClicked(bool checked);
    void PrefixLeft(const std::string &text);
    void MsnLeft(const std::string &text);
    void PabxDownloadClicked(bool checked);
    void InterfaceClicked(std::uint32_t word);
    void ConfigClicked(std::uint32_t word);
    // "CAPI notification": a call from outside is ignored. Always 1.
    platform::LResult OnCapiNotify(platform::WParam wParam, platform::LParam lParam);

    bool Enabled(int control) const;
    bool IsdnReady() const { return m_isdnReady; }
    // The radio to check, 0 none.
    int CheckedInterfaceRadio() const;

    bool pabxConnected = false, pabxDownload = false;
    std::string prefix, msn;

private:
    void EnablePrefix();

    CTarifloadDoc &m_doc;
    remote::CIsdnportWnd *m_pIsdnport;
    remote::Hwnd m_window;
    bool m_isdnReady = false;
    std::map<int, bool> m_enabled;
};

} // namespace lcr
