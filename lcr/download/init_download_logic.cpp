/*
 * Decides how the first tariff data is fetched and carries it out. OnInitDialog() has to run
 * first: it copies the connection settings from the document, tests which ways are usable and
 * preselects one. Clicks on the radio buttons and the PABX box then change only this object, and
 * OnOk() writes the values to the document and the profile before it starts the chosen way.
 */
#include "lcr/download/init_download_logic.h"

#include "lcr/core/lcr_trace.h"
#include "lcr/core/phone_set_interface.h"
#include "lcr/core/tarifload_doc.h"
#include "lcr/download/data_trans_logic.h"

namespace lcr {

InitDownloadLogic::InitDownloadLogic(CTarifloadDoc &doc, remote::CIsdnportWnd *port, remote::Hwnd window)
    : m_doc(doc), m_pIsdnport(port), m_window(window) {}

// A control without an entry counts as enabled. find() is used because operator[] would insert a
// false entry.
bool InitDownloadLogic::Enabled(int control) const {
    const auto it = m_enabled.find(control);
    return it == m_enabled.end() || it->second;
}

void InitDownloadLogic::EnablePrefix() {
    // Without a ready ISDN connection the prefix stays disabled whatever the check box says.
    m_enabled[IDC_PREFIX] = m_enabled[IDC_PREFIX_LABEL] = m_isdnReady && connection.pabxConnected;
}

void InitDownloadLogic::OnInitDialog() {
    Trace(1, "CInitDownloadDlg::OnInitDialog()");
    serverNumber = m_doc.m_strServerNumber;
    connection = {m_doc.m_bPabxConnected, m_doc.m_strExternPrefix, m_doc.m_strMsn};
    const InterfaceChoice choice = ChoosePabxInterfaces(m_doc);
    if (!choice.ctiUsable)
        m_enabled[IDC_VIA_CTI] = m_enabled[IDC_CONFIG_CTI] = false;
    if (!choice.svcUsable)
        m_enabled[IDC_VIA_SVC] = m_enabled[IDC_CONFIG_SVC] = false;
    // A null port skips Construct(), and only its result 1 counts as ready.
    m_isdnReady = m_pIsdnport && m_pIsdnport->Construct(m_window, 0, 0) == 1;
    if (m_isdnReady) {
        checkedRadio = IDC_VIA_ISDN;
        EnablePrefix();
        return;
    }
    for (int id : std::initializer_list<int>{IDC_VIA_ISDN, IDC_INIT_CONNECTION, IDC_INIT_MSN_LABEL, IDC_MSN, IDC_PABX_CONNECTED,
                   IDC_PREFIX_LABEL, IDC_PREFIX})
        m_enabled[id] = false;
    const std::uint32_t features = m_doc.Environment().features;
    // With neither feature and no ISDN nothing is left to choose: OK is disabled and checkedRadio
    // stays 0.
    if (features & (kInterfaceCti | kInterfaceSvc))
        checkedRadio = (features & kInterfaceCti) && m_doc.m_PhoneSetInterface.Interface() == kInterfaceCti
                           ? IDC_VIA_CTI
                           : IDC_VIA_SVC;
    else
        m_enabled[IDC_INIT_OK] = false;
}

void InitDownloadLogic::PabxConnectedClicked(bool checked) {
    connection.pabxConnected = checked;
    EnablePrefix();
}

void InitDownloadLogic::ConfigClicked(std::uint32_t word) {
    m_doc.m_PhoneSetInterface.ConfigInterface(word);
}

int InitDownloadLogic::OnOk(const std::function<int()> &runDownload) {
    Trace(1, "CInitDownloadDlg::OnOK()");
    // Limits count bytes, which are characters in Windows-1252: a prefix "012345" is stored as
    // "0123", a shorter one unchanged.
    m_doc.m_strServerNumber = serverNumber.substr(0, 40);
    m_doc.m_bPabxConnected = connection.pabxConnected;
    m_doc.m_strMsn = connection.msn.substr(0, 20);
    m_doc.m_strExternPrefix = connection.prefix.substr(0, 4);
    platform::AppProfile::inRegistry("Dravo", m_doc.Environment().applicationName)
        .writeString("Preferences", "LCR Server Number", m_doc.m_strServerNumber);
    WriteConnectionProfile(m_doc);

    if (checkedRadio == IDC_VIA_CTI || checkedRadio == IDC_VIA_SVC) {
        // The PABX request works on a document of its own, and m_doc gets the new data only
        // through OnNewLCRData(). Both calls report success as 0, which becomes result 1 here.
        CTarifloadDoc temporary(m_doc.Environment(), true);
        temporary.m_strServerNumber = m_doc.m_strServerNumber;
        temporary.m_bPabxConnected = m_doc.m_bPabxConnected;
        temporary.m_strMsn = m_doc.m_strMsn;
        temporary.m_strExternPrefix = m_doc.m_strExternPrefix;
        temporary.m_bLcrMode2 = true;
        m_doc.m_PhoneSetInterface.SetInterface(checkedRadio == IDC_VIA_CTI ? kInterfaceCti : kInterfaceSvc);
        if (m_doc.m_PhoneSetInterface.RequestLCRDownload(temporary) != 0)
            return 2;
        return m_doc.OnNewLCRData(temporary, false) == 0 ? 1 : 2;
    }
    // An empty runDownload counts as a failure, as does having no way chosen.
    if (checkedRadio == IDC_VIA_ISDN)
        return runDownload ? runDownload() : 2;
    return 2;
}

} // namespace lcr
