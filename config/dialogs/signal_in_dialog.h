#pragma once
// The signal input dialog of a door intercom (template 762).

#include <string>

#include "config/dialogs/record_dialog.h"
#include "config/dialogs/signal_in_logic.h"

class CDlg_SignalIn : public dialogs::RecordDialog {
public:
    CDlg_SignalIn(CData_All &data, CData_SignalIn &input, const std::string &captionName, QWidget *parent,
                  ui::Prompter *prompter = nullptr);
    dialogs::SignalInLogic &Logic() { return m_logic; }

private:
    dialogs::SignalInLogic m_logic;
};
