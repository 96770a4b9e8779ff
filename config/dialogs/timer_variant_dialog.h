/*
 * Ties the weekday's controls to a logic object it owns; that logic keeps a reference to the
 * calendar, which therefore must outlive the dialog.
 */
#pragma once
// The calendar dialog of one weekday (template 759).

#include <string>

#include "config/dialogs/record_dialog.h"
#include "config/dialogs/timer_variant_logic.h"

class CDlg_TimerVariant : public dialogs::RecordDialog {
public:
    CDlg_TimerVariant(CData_TimerVariant &calendar, const std::string &captionName, QWidget *parent,
                      ui::Prompter *prompter = nullptr);
    dialogs::TimerVariantLogic &Logic() { return m_logic; }

private:
    dialogs::TimerVariantLogic m_logic;
};
