#pragma once
// The display-text list dialog (template 769): the texts about to be sent, read only,
// with OK under the caller's text ("Senden").

#include <cstdint>
#include <string>

#include <QDialog>

#include "config/dialogs/display_list_logic.h"

class CListCtrl_RepBar;
class QLineEdit;
class QPushButton;

class CDlg_LstData_Display : public QDialog {
public:
    CDlg_LstData_Display(CData_All &data, std::uint32_t id, const std::string &okText, QWidget *parent);

    dialogs::DisplayListLogic &Logic() { return m_logic; }
    CListCtrl_RepBar &List() { return *m_list; }
    QLineEdit &Count() { return *m_count; }
    QPushButton &OkButton() { return *m_ok; }

private:
    void Show();

    dialogs::DisplayListLogic m_logic;
    QLineEdit *m_count;
    CListCtrl_RepBar *m_list;
    QPushButton *m_ok;
};
