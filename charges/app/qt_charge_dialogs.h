#pragma once
// The dialogs Chargelog has in Qt so far, behind the program's dialog seam: the filter
// dialog and the read-out dialog. The others answer as cancelled until they are built.

#include "charges/app/charge_dialogs.h"
#include "charges/readout/dlg_read_out.h"

class QWidget;

namespace charges {

class ChargeContext;

class QtChargeDialogs final : public ChargeDialogs {
public:
    QtChargeDialogs(ChargeContext &context, ui::Prompter &prompter, ui::DialogRunner &runner)
        : m_context(context), m_prompter(prompter), m_runner(runner) {}
    void SetParent(QWidget *parent) { m_parent = parent; }
    bool RunFilter(std::uint32_t columnWord) override;

private:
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
    std::unique_ptr<CChargeRecList> Run(bool sums) override {
        readout::CDlg_ReadOut dialog(m_setup, m_parent);
        return dialog.Run(sums);
    }

private:
    readout::ReadOutSetup m_setup;
    QWidget *m_parent = nullptr;
};

} // namespace charges
