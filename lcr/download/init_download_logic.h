#pragma once
// The first-download dialog without widgets: at the first start (no provider list yet) the
// user either fetches the table from the LCR data server over ISDN or lets the PABX fetch it
// through the link or the service library. Result 1 when the first data came, 2 otherwise.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "lcr/download/connection_dlg.h"
#include "remote/include/isdnport_interface.h"

namespace lcr {

class CTarifloadDoc;

enum InitDownloadControl : int {
    IDC_INIT_OK = 1, IDC_INIT_MSN_LABEL = 1001, IDC_INIT_SERVICE_NAME = 1007, IDC_INIT_SERVER_NUMBER = 1006,
    IDC_INIT_CONNECTION = 1010, IDC_INIT_WARNING = 1011,
};

class InitDownloadLogic {
public:
    InitDownloadLogic(CTarifloadDoc &doc, remote::CIsdnportWnd *port, remote::Hwnd window);

    void OnInitDialog();
    void PabxConnectedClicked(bool checked);
    void RadioClicked(int radio) { checkedRadio = radio; }
    void ConfigClicked(std::uint32_t word);
    // OK: the fields to the document and the profile, then the chosen way. `runDownload` runs
    // the download dialog and gives its result.
    int OnOk(const std::function<int()> &runDownload);

    bool Enabled(int control) const;
    bool IsdnReady() const { return m_isdnReady; }

    std::string serverNumber; // Windows-1252 bytes
    ConnectionData connection;
    int checkedRadio = 0;     // 1030, 1031, 1032 or 0

private:
    void EnablePrefix();

    CTarifloadDoc &m_doc;
    remote::CIsdnportWnd *m_pIsdnport;
    remote::Hwnd m_window;
    bool m_isdnReady = false;
    std::map<int, bool> m_enabled;
};

} // namespace lcr
