/*
 * Connects the application and the document to the Qt dialogs without either of them handling
 * widgets. The objects are made first and get their parent window later through SetParent(), after
 * which each call builds a dialog on that parent.
 */
#pragma once
// Chargelog's Qt dialogs behind the program's dialog seam, each run by the dialog runner.

#include "charges/app/charge_dialogs.h"
#include "charges/dialogs/settings_dialogs.h"
#include "charges/readout/dlg_read_out.h"

class QWidget;

namespace charges {

class ChargeContext;

class QtChargeDialogs final : public ChargeDialogs {
public:
    // Keeps references only: the context, prompter and runner must outlive this object.
    QtChargeDialogs(ChargeContext &context, ui::Prompter &prompter, ui::DialogRunner &runner)
        : m_context(context), m_prompter(prompter), m_runner(runner) {}
    // The parent is not owned. Until it is set, dialogs open without one; it must be valid
    // whenever a dialog is run.
    void SetParent(QWidget *parent) { m_parent = parent; }
    // Whether the service medium is there, and what the line configuration's buttons open.
    void SetLineConfig(std::function<bool()> serviceAvailable, LineConfigActions actions) {
        // Until this is set, AskMedium() treats the service as not available.
        m_serviceAvailable = std::move(serviceAvailable);
        m_lineActions = std::move(actions);
    }
    bool RunFilter(std::uint32_t columnWord) override;
    std::optional<std::string> AskPassword() override;
    std::optional<NewPasswordEntry> AskNewPassword() override;
    ReadOutTarget AskReadOutTarget() override;
    FileExistsChoice AskFileExists(const std::string &path) override;
    std::optional<ChargeUnitChoice> AskChargeUnit(const ChargeUnitChoice &current) override;
    std::optional<int> AskMedium(int media) override;
    void ShowAbout() override;

private:
    std::function<bool()> m_serviceAvailable;
    LineConfigActions m_lineActions;
    ChargeContext &m_context;
    ui::Prompter &m_prompter;
    ui::DialogRunner &m_runner;
    QWidget *m_parent = nullptr;
};

// CDlg_ReadOut::Run for the document.
class DialogReadOut final : public ReadOut {
public:
    explicit DialogReadOut(readout::ReadOutSetup setup) : m_setup(std::move(setup)) {}
    void SetParent(QWidget *parent) { m_parent = parent; }
    // Builds a new dialog from the kept setup for each read-out; the caller owns the returned
    // list.
    std::unique_ptr<CChargeRecList> Run(bool sums) override {
        readout::CDlg_ReadOut dialog(m_setup, m_parent);
        return dialog.Run(sums);
    }

private:
    readout::ReadOutSetup m_setup;
    QWidget *m_parent = nullptr;
};

} // namespace charges
