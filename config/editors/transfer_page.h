#pragma once
// The data exchange page (template 709): the medium to the PABX, its settings, and the
// buttons that read or send everything this edition edits.

#include "config/editors/page_state.h"

struct EditionSettings;

namespace editors {

// The application's transfer commands and settings dialogs the page's buttons run.
class TransferCommands {
public:
    virtual ~TransferCommands() = default;
    virtual void OnFileRxCfg() = 0;
    virtual void OnFileRxDialInd() = 0;
    virtual void OnFileRxLcr() = 0;
    virtual void OnFileRxDialName() = 0;
    virtual void DoRxAws() = 0;
    virtual void DoTxCfg() = 0;
    virtual void OnFileTxDialInd() = 0;
    virtual void DoTxLcr() = 0;
    virtual void DoTxDialName() = 0;
    // The PIN-change job.
    virtual void DoPinChange() = 0;
    // The link's configuration dialog; false when it cannot be opened.
    virtual bool OpenLinkSettings() = 0;
    // The service library's settings dialog; false when there is no service layer.
    virtual bool OpenServiceSettings() = 0;
    virtual void BeepHand() = 0;
};

// The application's medium settings the page edits.
struct TransferSettings {
    int m_iMedia = 0;  // 0 computer-telephony link, 1 service manager
    int m_iSvcDlg = 0;
};

class TransferPageLogic {
public:
    static constexpr int kRead = 5400;
    static constexpr int kSend = 5401;
    static constexpr int kLinkSettings = 5405;
    static constexpr int kServiceSettings = 5406;
    static constexpr int kPinChange = 5407; // "Zugangs PIN ändern"

    TransferPageLogic(TransferSettings &settings, const EditionSettings &edition, TransferCommands &commands);

    // serviceLayerPresent: the process-wide service layer exists and m_fSvcPresent is set.
    void Load(bool serviceLayerPresent);
    void Save();
    void OnCommand(int controlId);

    const PageState &State() const { return m_state; }

    int m_iMedia = -1;  // radios 5421, 5422
    int m_iSvcDlg = 0;  // 5430

private:
    TransferSettings &m_settings;
    const EditionSettings &m_edition;
    TransferCommands &m_commands;
    PageState m_state;
};

} // namespace editors
