/*
 * Runs the LCR transfers on a temporary document and hands the data to the real one only when the
 * interface returns 0, so a failed transfer is not taken over. It also derives the custom provider
 * commands from the table and the current item.
 */
#include "lcr/shell/lcr_commands.h"

#include "lcr/core/lcr_trace.h"
#include "lcr/core/tarifload_doc.h"
#include "lcr/view/item_data.h"

namespace lcr {

CustomProviderCommands CustomProviderCommandStates(const CTarifloadDoc &doc) {
    CustomProviderCommands states;
    if (doc.m_pLcrTable.empty())
        return states;
    states.create = true;
    states.edit = states.remove = IsCustomProviderItem(std::uint32_t(doc.m_lCurrentItem));
    return states;
}

int OnReceiveLcrData(CTarifloadDoc &doc, const SaveModified &saveModified) {
    Trace(1, "CMainFrame::OnReceiveLcrData()");
    if (saveModified)
        saveModified();
    CTarifloadDoc temporary(doc.Environment(), true);
    const int result = doc.m_PhoneSetInterface.ReceiveLCRData(temporary);
    if (result == 0) {
        doc.OnNewLCRData(temporary, false);
        // Data just read is not yet in a file, so a later close has to ask about it.
        doc.SetModifiedFlag(true);
    }
    return result;
}

int OnSendLcrData(CTarifloadDoc &doc, const SaveModified &saveModified) {
    Trace(1, "CMainFrame::OnSendLcrData()");
    // Saving is offered only when the data really goes out over the CTI interface with the PABX
    // download on.
    if (doc.m_bPabxDownload && doc.m_PhoneSetInterface.Interface() == kInterfaceCti && saveModified)
        saveModified();
    CTarifloadDoc temporary(doc.Environment(), true);
    const int result = doc.m_PhoneSetInterface.SendLCRData(doc, temporary);
    if (result == 0)
        doc.OnNewLCRData(temporary, true);
    return result;
}

} // namespace lcr
