#pragma once
// The call distribution dialog of a team, door-intercom or service list (template 757).

#include <cstdint>
#include <string>

#include "config/dialogs/record_dialog.h"
#include "config/dialogs/tln_lst_logic.h"

class CData_All;
class CData_TlnLst;

class CDlg_TlnLst : public dialogs::RecordDialog {
public:
    CDlg_TlnLst(CData_All &data, CData_TlnLst &list, const std::string &captionName, QWidget *parent,
                ui::Prompter *prompter = nullptr);
    dialogs::TlnLstLogic &Logic() { return m_logic; }

private:
    void AlignLogoutsWithMembers();
    dialogs::TlnLstLogic m_logic;
};
