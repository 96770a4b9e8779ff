/*
 * Decides what the data exchange page enables and turns its button presses into application
 * commands. Load copies the settings into the page's own fields and sets the control states from
 * the edition; Save copies the fields back, so an edit does not reach the settings before that.
 * OnCommand needs neither: it reads the edition's flags at each press.
 */
#include "config/editors/transfer_page.h"

#include "data/edition_context.h"

namespace editors {

TransferPageLogic::TransferPageLogic(TransferSettings &settings, const EditionSettings &edition,
                                     TransferCommands &commands)
    : m_settings(settings), m_edition(edition), m_commands(commands)
{
}

void TransferPageLogic::Load(bool serviceLayerPresent)
{
    m_iMedia = m_settings.m_iMedia;
    m_iSvcDlg = m_settings.m_iSvcDlg;
    const bool link = m_edition.m_fMediaCti != 0;
    // The edition's flag is not enough: without the service layer the service button is disabled
    // and, with it, the choice of medium.
    const bool service = m_edition.m_fMediaSvc != 0 && serviceLayerPresent;
    m_state.Enable({5420, 5421, 5422}, link && service);
    m_state.Enable({kLinkSettings}, link);
    m_state.Enable({kServiceSettings, 5430}, service);
    // Kept in the profile only: nothing shows it.
    m_state.Show({5430}, false);
}

void TransferPageLogic::Save()
{
    // -1 is the value before Load and stands for no medium, so it must not overwrite the stored
    // one.
    if (m_iMedia >= 0)
        m_settings.m_iMedia = m_iMedia;
    m_settings.m_iSvcDlg = m_iSvcDlg;
}

void TransferPageLogic::OnCommand(int controlId)
{
    switch (controlId) {
    case kRead:
        if (m_edition.m_fEditionCfg)
            m_commands.OnFileRxCfg();
        if (m_edition.m_fEditionDialInd)
            m_commands.OnFileRxDialInd();
        if (m_edition.m_fEditionLcr)
            m_commands.OnFileRxLcr();
        if (m_edition.m_fEditionDialName)
            m_commands.OnFileRxDialName();
        // Skipped when the configuration was read: cfg 1 and aws 1 run OnFileRxCfg without
        // DoRxAws.
        if (!m_edition.m_fEditionCfg && m_edition.m_fEditionAws)
            m_commands.DoRxAws();
        break;
    case kSend:
        if (m_edition.m_fEditionCfg)
            m_commands.DoTxCfg();
        if (m_edition.m_fEditionDialInd)
            m_commands.OnFileTxDialInd();
        if (m_edition.m_fEditionLcr)
            m_commands.DoTxLcr();
        if (m_edition.m_fEditionDialName)
            m_commands.DoTxDialName();
        break;
    case kLinkSettings:
        if (!m_commands.OpenLinkSettings())
            m_commands.BeepHand();
        break;
    case kServiceSettings:
        m_commands.OpenServiceSettings();
        break;
    case kPinChange:
        m_commands.DoPinChange();
        break;
    default:
        break;
    }
}

} // namespace editors
