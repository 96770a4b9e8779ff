/*
 * Adapts the page's command interface to AppTransfer, so the page needs to know neither the
 * application nor the transfer dialog.
 */
#pragma once
// The data-exchange page's buttons on the program's transfer commands and settings dialogs.

#include "config/editors/transfer_page.h"

class AppTransfer;

class PageTransferCommands final : public editors::TransferCommands {
public:
    explicit PageTransferCommands(AppTransfer &transfer) : m_transfer(transfer) {}

    void OnFileRxCfg() override;
    void OnFileRxDialInd() override;
    void OnFileRxLcr() override;
    void OnFileRxDialName() override;
    void DoRxAws() override;
    void DoTxCfg() override;
    void OnFileTxDialInd() override;
    void DoTxLcr() override;
    void DoTxDialName() override;
    void DoPinChange() override;
    bool OpenLinkSettings() override;
    bool OpenServiceSettings() override;
    void BeepHand() override;

private:
    // Held by reference and not owned: the AppTransfer must outlive this object and any page using
    // it.
    AppTransfer &m_transfer;
};
