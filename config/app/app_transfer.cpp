/*
 * Carries out a transfer between the program and the PABX, from the first question to the
 * refreshed page. The commands at the end differ just in job number and direction and go through
 * Command to DoDataTransfer, which asks, saves pending edits, fills the application's transfer
 * copy and runs the dialog. The dialog works on that copy; the hook set in DialogSetup moves a
 * result into the document.
 */
#include "config/app/app_transfer.h"

#include <QDialog>

#include <memory>

#include "config/app/ck97n_app.h"
#include "config/editor/object_editor_factory.h"
#include "config/transfer/transfer_texts.h"
#include "data/records/ports.h"
#include "data/trace.h"
#include "protocol/svc/layer_svcx.h"
#include "ui/beeper.h"
#include "ui/dialog_runner.h"
#include "ui/prompter.h"

namespace {
constexpr const char *kTag = "App";
}

AppTransfer::AppTransfer(CK97nApp &app, config::transfer::TransferRuntime &runtime, ui::Prompter &prompter,
                         ui::DialogRunner &runner)
    : m_app(app), m_runtime(runtime), m_prompter(prompter), m_runner(runner) {}

// The steps that can cancel come first, so a refusal leaves the transfer copy untouched. The
// visible page is stored before the copy is taken, otherwise a send would miss what was just
// typed.
bool AppTransfer::DoDataTransfer(std::uint32_t kind, bool receive, bool ask) {
    using namespace config::transfer;
    data::Trace(kTag, "DoDataTransfer()");
    if (ask && !Ask(kind, receive))
        return false;
    if (receive && views.saveModified && !views.saveModified())
        return false;
    // A page that refused its values has told the user why; sending without them would lose the edit.
    if (views.savePage && !views.savePage())
        return false;

    const int medium = ChooseMedium(m_app.Settings().m_iMedia, m_app.m_pLayerSvc);
    // A read starts from a blank configuration, so no old values mix with the received ones; a
    // send works on a copy of the document.
    if (receive)
        m_app.DataTrans() = CData_All();
    else
        m_app.DataTrans() = m_app.DataDoc();

    bool ok = false;
    {
        // The inner block destroys the dialog before the page is reloaded. The reload runs after a
        // cancelled dialog too.
        CDlg_Trans dialog(kind, medium, DialogSetup(), nullptr);
        ok = m_runner.Run(dialog) == QDialog::Accepted;
    }
    if (views.reloadPage)
        views.reloadPage();
    return ok;
}

bool AppTransfer::Ask(std::uint32_t kind, bool receive) {
    // With PIN checking on, the PIN dialog replaces the yes/no question for job 0 (change the PIN)
    // and job 2 (send the configuration). Other jobs, and these two without PIN checking, follow
    // the ask setting of their direction.
    if (m_app.Context().props.m_fPinCheck && (kind == 0 || kind == 2))
        return RunPinDialog(kind == 0 ? kPinChangeId : kPinEnterId);
    const bool askFirst = receive ? m_app.Settings().m_fRxAsk : m_app.Settings().m_fTxAsk;
    if (!askFirst)
        return true;
    const int text = receive ? config::transfer::kTextAskRead : config::transfer::kTextAskSend;
    return m_prompter.Ask(config::transfer::TransferText(text), ui::Buttons::YesNo, ui::Severity::Question,
                          m_app.ApplicationName()) == ui::Answer::Yes;
}

bool AppTransfer::RunPinDialog(std::uint32_t id) {
    std::unique_ptr<QWidget> widget(CreateObjectDialog(m_app.DataDoc(), id, false, "", views.mainWindow));
    // If the factory's widget is not a dialog, the cast gives null and the answer is false, which
    // cancels the transfer.
    auto *dialog = dynamic_cast<QDialog *>(widget.get());
    return dialog && m_runner.Run(*dialog) == QDialog::Accepted;
}

config::transfer::TransferDialogSetup AppTransfer::DialogSetup() {
    config::transfer::TransferDialogSetup setup;
    setup.runtime = &m_runtime;
    // The test bindings are copied first and the program's own values set over them, so a binding
    // for one of the fields below has no effect.
    setup.stack = bindings;
    setup.stack.transferCopy = &m_app.DataTrans();
    setup.stack.edition = &m_app.Context();
    setup.stack.kastrelRow = m_app.Edition().m_sDerivat == "KASTREL";
    setup.stack.phonebookEdition = m_app.Edition().m_fEditionDialName != 0;
    setup.stack.serviceLayer = m_app.m_pLayerSvc;
    setup.transLock = &m_app.m_pWndTransLock;
    // The program takes the transfer's results only when the job finished: the configuration
    // and the firmware version the PABX reported; the capabilities then fit the document's model.
    setup.hooks.takeTransferCopy = [this](const EditionContext *transferEdition) {
        if (transferEdition)
            m_app.Context() = *transferEdition;
        // The order matters: the edition context is replaced before this, and the capabilities are
        // derived last, from the validated document. Replacing the context later would overwrite
        // them.
        m_app.DataDoc() = m_app.DataTrans();
        m_app.DataDoc().Validate();
        m_app.Context().DerivatToProperties(m_app.DataDoc().Modul().ePabxType);
    };
    setup.hooks.beep = [](config::transfer::TransferSound) { ui::DefaultBeeper().Beep(); };
    return setup;
}

// Menu and page commands ask first; callers that decide this themselves use DoDataTransfer
// directly.
bool AppTransfer::Command(const char *trace, std::uint32_t kind, bool receive) {
    data::Trace(kTag, trace);
    return DoDataTransfer(kind, receive, true);
}

bool AppTransfer::OnFileRxPin() { return Command("OnFileRxPin()", 0, false); }
bool AppTransfer::OnFileRxCfg() { return Command("OnFileRxCfg()", 1, true); }
bool AppTransfer::DoTxCfg() { return Command("DoTxCfg()", 2, false); }
bool AppTransfer::OnFileRxDialInd() { return Command("OnFileRxDialInd()", 3, true); }
bool AppTransfer::OnFileTxDialInd() { return Command("OnFileTxDialInd()", 4, false); }
bool AppTransfer::OnFileRxLcr() { return Command("OnFileRxLcr()", 5, true); }
bool AppTransfer::DoTxLcr() { return Command("DoTxLcr()", 6, false); }
bool AppTransfer::DoRxAws() { return Command("DoRxAws()", 7, true); }
bool AppTransfer::DoTxAws() { return Command("DoTxAws()", 8, false); }
bool AppTransfer::OnFileRxDialName() { return Command("OnFileRxDialName()", 9, true); }
bool AppTransfer::DoTxDialName() { return Command("DoTxDialName()", 10, false); }
