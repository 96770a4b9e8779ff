/*
 * Connects the main frame with the transfer code in both directions: the frame supplies the save,
 * reload and owner hooks, and its menu commands call AppTransfer. The lambdas hold references, so
 * neither object may be used through them after the other is gone.
 */
#include "config/app/transfer_wiring.h"

#include "config/app/app_transfer.h"
#include "config/frame/ck97n_view.h"
#include "config/frame/commands.h"
#include "config/frame/main_frame.h"

namespace {

struct FrameCommand {
    int id;
    bool (AppTransfer::*command)();
};

constexpr FrameCommand kCommands[] = {
    {command::ID_FILE_RX_CFG, &AppTransfer::OnFileRxCfg},
    {command::ID_FILE_TX_CFG, &AppTransfer::DoTxCfg},
    {command::ID_FILE_RX_DIALIND, &AppTransfer::OnFileRxDialInd},
    {command::ID_FILE_TX_DIALIND, &AppTransfer::OnFileTxDialInd},
    {command::ID_FILE_RX_AWS, &AppTransfer::DoRxAws},
    {command::ID_FILE_RX_LCR, &AppTransfer::OnFileRxLcr},
    {command::ID_FILE_TX_LCR, &AppTransfer::DoTxLcr},
    {command::ID_FILE_RX_DIALNAME, &AppTransfer::OnFileRxDialName},
    {command::ID_FILE_TX_DIALNAME, &AppTransfer::DoTxDialName},
};

} // namespace

void ConnectTransfer(AppTransfer &transfer, CMainFrame &frame) {
    transfer.views.saveModified = [&frame] { return frame.SaveModified(); };
    // The right pane is looked up at each call, so the hook reaches the pane current at that
    // moment.
    transfer.views.savePage = [&frame] { return frame.GetRightPane()->SavePage(); };
    transfer.views.reloadPage = [&frame] { frame.GetRightPane()->ReloadPage(); };
    transfer.views.mainWindow = &frame;
    // The member pointer is copied into the lambda, and the command's result is dropped.
    for (const FrameCommand &c : kCommands)
        frame.SetCommandHook(c.id, [&transfer, command = c.command] { (transfer.*command)(); });
    frame.SetDataTransfer([&transfer](int kind, int receive, int ask) {
        return transfer.DoDataTransfer(static_cast<std::uint32_t>(kind), receive != 0, ask != 0);
    });
}
