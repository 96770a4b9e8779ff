/*
 * Pairs the switch contact form with the logic object that holds its values; the dialog owns that
 * logic, and Logic() exposes it for direct use.
 */
#pragma once
// The switch contact dialog of a door intercom (template 763).

#include <string>

#include "config/dialogs/record_dialog.h"
#include "config/dialogs/signal_out_logic.h"

class CDlg_SignalOut : public dialogs::RecordDialog {
public:
    CDlg_SignalOut(CData_All &data, CData_SignalOut &contact, const std::string &captionName, QWidget *parent,
                   ui::Prompter *prompter = nullptr);
    dialogs::SignalOutLogic &Logic() { return m_logic; }

private:
    dialogs::SignalOutLogic m_logic;
};
