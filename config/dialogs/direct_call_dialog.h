/*
 * Pairs the record form with a logic object that holds the values and the rules.
 */
#pragma once
// The direct-call dialog (template 767).

#include <string>

#include "config/dialogs/direct_call_logic.h"
#include "config/dialogs/record_dialog.h"

class CDlg_DirectCall : public dialogs::RecordDialog {
public:
    // `data` and `entry` are kept by reference in the logic and must outlive the dialog.
    CDlg_DirectCall(CData_All &data, CData_DirectCall &entry, const std::string &captionName, QWidget *parent,
                    ui::Prompter *prompter = nullptr);
    dialogs::DirectCallLogic &Logic() { return m_logic; }

private:
    dialogs::DirectCallLogic m_logic;
};
