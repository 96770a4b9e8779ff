#pragma once
// The print configuration (template 139): a thin Qt face on CDlg_PrintConfigLogic.

#include <cstdint>

#include "charges/dialogs/settings_dialogs.h"
#include "charges/print/print_config_logic.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QButtonGroup;

class CDlg_PrintConfig : public charges::ChargeDialogBase {
public:
    // `presence`: the field-presence word of the records read so far.
    CDlg_PrintConfig(charges::PrintSettings &settings, std::uint32_t presence, QWidget *parent = nullptr,
                     ui::Prompter *prompter = nullptr);
    charges::CDlg_PrintConfigLogic &Logic() { return m_logic; }
    void OnHeadText();
    void accept() override;

private:
    void TakeFields();
    charges::CDlg_PrintConfigLogic m_logic;
    QCheckBox *m_printHead;
    QPlainTextEdit *m_headText;
    QButtonGroup *m_separation;
};
