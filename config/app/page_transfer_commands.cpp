/*
 * Forwards the data-exchange page's buttons to AppTransfer and opens the settings dialogs. The
 * transfer results are dropped here, since DoDataTransfer reloads the page itself.
 */
#include "config/app/page_transfer_commands.h"

#include "config/app/app_transfer.h"
#include "config/app/ck97n_app.h"
#include "protocol/cti/layer_cti.h"
#include "protocol/svc/layer_svcx.h"
#include "ui/beeper.h"

void PageTransferCommands::OnFileRxCfg() { m_transfer.OnFileRxCfg(); }
void PageTransferCommands::OnFileRxDialInd() { m_transfer.OnFileRxDialInd(); }
void PageTransferCommands::OnFileRxLcr() { m_transfer.OnFileRxLcr(); }
void PageTransferCommands::OnFileRxDialName() { m_transfer.OnFileRxDialName(); }
void PageTransferCommands::DoRxAws() { m_transfer.DoRxAws(); }
void PageTransferCommands::DoTxCfg() { m_transfer.DoTxCfg(); }
void PageTransferCommands::OnFileTxDialInd() { m_transfer.OnFileTxDialInd(); }
void PageTransferCommands::DoTxLcr() { m_transfer.DoTxLcr(); }
void PageTransferCommands::DoTxDialName() { m_transfer.DoTxDialName(); }
// Despite its name, OnFileRxPin runs job 0 in the sending direction, which is the PIN change.
void PageTransferCommands::DoPinChange() { m_transfer.OnFileRxPin(); }

bool PageTransferCommands::OpenLinkSettings() { return protocol::CLayerPP_Cti::ConfigDialog() == 1; }

// The service layer is fetched at each call because the main window makes and releases it; without
// one the answer is false.
bool PageTransferCommands::OpenServiceSettings() {
    protocol::CLayerPP_SvcX *service = m_transfer.App().m_pLayerSvc;
    return service && service->ConfigDialog() == 1;
}

void PageTransferCommands::BeepHand() { ui::DefaultBeeper().Beep(); }
