#pragma once
// The program's transfer commands: DoDataTransfer asks for the PIN or a confirmation, prepares
// the transfer copy and runs the transfer dialog; the eleven commands are its callers from the
// menus, the data-exchange page and the call-forwarding dialog.

#include <cstdint>
#include <functional>

#include "config/transfer/dlg_trans.h"

class CK97nApp;
class QWidget;

namespace ui {
class DialogRunner;
class Prompter;
}

// Where a transfer meets the document and its views; every entry may be empty.
struct TransferViewHooks {
    // The document's save question before a read; false when the user cancelled.
    std::function<bool()> saveModified;
    // The visible page stores its controls into the data, or loads them again.
    std::function<bool()> savePage;
    std::function<void()> reloadPage;
    // Owner of the questions and dialogs.
    QWidget *mainWindow = nullptr;
};

class AppTransfer {
public:
    // Object ids of the two PIN dialogs.
    static constexpr std::uint32_t kPinChangeId = 0x73000000;
    static constexpr std::uint32_t kPinEnterId = 0x72000000;

    AppTransfer(CK97nApp &app, config::transfer::TransferRuntime &runtime, ui::Prompter &prompter,
                ui::DialogRunner &runner);

    CK97nApp &App() { return m_app; }

    TransferViewHooks views;
    // Test seams for binding the link driver and CAPI (the real ones when empty).
    config::transfer::StackInputs bindings;

    // kind is the job (0..11); true when the dialog ended with OK.
    bool DoDataTransfer(std::uint32_t kind, bool receive, bool ask);

    bool OnFileRxPin();
    bool OnFileRxCfg();
    bool DoTxCfg();
    bool OnFileRxDialInd();
    bool OnFileTxDialInd();
    bool OnFileRxLcr();
    bool DoTxLcr();
    bool DoRxAws();
    bool DoTxAws();
    bool OnFileRxDialName();
    bool DoTxDialName();

private:
    bool Command(const char *trace, std::uint32_t kind, bool receive);
    bool Ask(std::uint32_t kind, bool receive);
    bool RunPinDialog(std::uint32_t id);
    config::transfer::TransferDialogSetup DialogSetup();

    CK97nApp &m_app;
    config::transfer::TransferRuntime &m_runtime;
    ui::Prompter &m_prompter;
    ui::DialogRunner &m_runner;
};
