/*
 * Keeps the state of the data transfer page and carries out its actions on the document.
 * OnInitDialog() loads the connection values, tries to set up Isdnport and tests the interfaces,
 * recording in m_enabled what can't be used. After that the click and leave handlers change the
 * public members and the document together, so the page can repaint from here. Connection values
 * also go to the user's profile, whereas the PABX-download check marks the document as modified.
 */
#include "lcr/download/data_trans_logic.h"

#include "lcr/core/lcr_trace.h"
#include "lcr/core/phone_set_interface.h"
#include "lcr/core/tarifload_doc.h"

namespace lcr {

// Reads from the document and not from the page's members, so callers have to update the document
// first.
void WriteConnectionProfile(const CTarifloadDoc &doc) {
    auto profile = platform::AppProfile::inRegistry("Dravo", doc.Environment().applicationName);
    profile.writeInt("Preferences", "PABX Connected", doc.m_bPabxConnected ? 1 : 0);
    profile.writeString("Preferences", "Extern Call Prefix", doc.m_strExternPrefix);
    profile.writeString("Preferences", "MSN", doc.m_strMsn);
}

InterfaceChoice ChoosePabxInterfaces(CTarifloadDoc &doc) {
    const std::uint32_t features = doc.Environment().features;
    CPhoneSetInterface &interfaces = doc.m_PhoneSetInterface;
    InterfaceChoice choice;
    choice.ctiOffered = features & kInterfaceCti;
    choice.svcOffered = features & kInterfaceSvc;
    // A result other than 0 means that the interface can't be used. Suppose CTI is selected and
    // both tests fail: the first block moves the selection to SVC, the second finds SVC selected
    // and moves it back to CTI, and both are reported unusable.
    if (choice.ctiOffered && interfaces.TestInterface(kInterfaceCti) != 0) {
        choice.ctiUsable = false;
        if (interfaces.Interface() == kInterfaceCti)
            interfaces.SetInterface(kInterfaceSvc);
    }
    if (choice.svcOffered && interfaces.TestInterface(kInterfaceSvc) != 0) {
        choice.svcUsable = false;
        if (interfaces.Interface() == kInterfaceSvc)
            interfaces.SetInterface(kInterfaceCti);
    }
    return choice;
}

DataTransLogic::DataTransLogic(CTarifloadDoc &doc, remote::CIsdnportWnd *port, remote::Hwnd window)
    : m_doc(doc), m_pIsdnport(port), m_window(window) {}

bool DataTransLogic::Enabled(int control) const {
    // Only controls that were decided on are in the map; an unknown id counts as enabled.
    const auto it = m_enabled.find(control);
    return it == m_enabled.end() || it->second;
}

void DataTransLogic::EnablePrefix() {
    m_enabled[IDC_PREFIX] = m_enabled[IDC_PREFIX_LABEL] = m_isdnReady && pabxConnected;
}

void DataTransLogic::OnInitDialog() {
    Trace(1, "CDataTransDlg::OnInitDialog()");
    Load();
    // A missing port and a Construct() result other than 1 are treated alike: the whole ISDN group
    // is switched off below.
    m_isdnReady = m_pIsdnport && m_pIsdnport->Construct(m_window, 0, 0) == 1;
    if (!m_isdnReady)
        for (int id : {IDC_PREFIX, IDC_PREFIX_LABEL, IDC_PABX_CONNECTED, IDC_DT_ISDN_LABEL1, IDC_MSN,
                       IDC_DT_ISDN_LABEL2, IDC_DOWNLOAD})
            m_enabled[id] = false;
    // Load() has already called this, but before m_isdnReady was known, so the prefix was disabled
    // then. The second call gives the real state.
    EnablePrefix();

    const std::uint32_t features = m_doc.Environment().features;
    CPhoneSetInterface &interfaces = m_doc.m_PhoneSetInterface;
    if (features & kInterfaceV24) {
        // A failed test only disables the settings button; the interface is selected all the same.
        // If both serial features are set, the port variant wins because it is selected last.
        if (interfaces.TestInterface(kInterfaceV24) != 0)
            m_enabled[IDC_CONFIG_V24] = false;
        interfaces.SetInterface(kInterfaceV24);
    }
    if (features & kInterfacePortV24) {
        if (interfaces.TestInterface(kInterfacePortV24) != 0)
            m_enabled[IDC_CONFIG_V24] = false;
        interfaces.SetInterface(kInterfacePortV24);
    }
    const InterfaceChoice choice = ChoosePabxInterfaces(m_doc);
    if (!choice.ctiUsable)
        m_enabled[IDC_VIA_CTI] = m_enabled[IDC_CONFIG_CTI] = false;
    if (!choice.svcUsable)
        m_enabled[IDC_VIA_SVC] = m_enabled[IDC_CONFIG_SVC] = false;
}

int DataTransLogic::CheckedInterfaceRadio() const {
    const std::uint32_t features = m_doc.Environment().features;
    // With fewer than two interfaces offered there is nothing to choose between.
    if (!(features & kInterfaceCti) || !(features & kInterfaceSvc))
        return 0;
    return m_doc.m_PhoneSetInterface.Interface() == kInterfaceCti ? IDC_VIA_CTI : IDC_VIA_SVC;
}

void DataTransLogic::Load() {
    pabxConnected = m_doc.m_bPabxConnected;
    prefix = m_doc.m_strExternPrefix;
    msn = m_doc.m_strMsn;
    pabxDownload = m_doc.m_bPabxDownload;
    // The prefix depends on pabxConnected, which may just have changed.
    EnablePrefix();
}

void DataTransLogic::PabxConnectedClicked(bool checked) {
    pabxConnected = m_doc.m_bPabxConnected = checked;
    EnablePrefix();
    WriteConnectionProfile(m_doc);
}

void DataTransLogic::PrefixLeft(const std::string &text) {
    // Cuts to four bytes, so "00123" becomes "0012"; a shorter or empty text passes unchanged.
    // Member and document get the same clipped value.
    prefix = m_doc.m_strExternPrefix = text.substr(0, 4);
    WriteConnectionProfile(m_doc);
}

void DataTransLogic::MsnLeft(const std::string &text) {
    msn = m_doc.m_strMsn = text.substr(0, 20);
    WriteConnectionProfile(m_doc);
}

void DataTransLogic::PabxDownloadClicked(bool checked) {
    pabxDownload = m_doc.m_bPabxDownload = checked;
    m_doc.SetModifiedFlag(true);
}

void DataTransLogic::InterfaceClicked(std::uint32_t word) {
    m_doc.m_PhoneSetInterface.SetInterface(word);
}

void DataTransLogic::ConfigClicked(std::uint32_t word) {
    m_doc.m_PhoneSetInterface.ConfigInterface(word);
}

platform::LResult DataTransLogic::OnCapiNotify(platform::WParam wParam, platform::LParam lParam) {
    const remote::CapiEvent event = remote::CapiEventOf(wParam);
    Trace(4, "CDataTransDlg::OnCapiNotify event " + std::to_string(unsigned(event)));
    // For this event lParam is the connection id itself and not a pointer to a record.
    if (event == remote::CapiEvent::IncomingCall && m_pIsdnport)
        m_pIsdnport->AnswerConnect(static_cast<remote::ConnectionId>(lParam), 1, 0, 0, nullptr, 2);
    return 1;
}

} // namespace lcr
