#pragma once
// The filter dialog (template 140, "Filter für Gebührendatensätze"): a thin Qt face on
// FilterDialogLogic. The carrier and area-code lists open their own dialogs, which
// the program registers, through the dialog runner.

#include <functional>
#include <map>
#include <memory>

#include <QDialog>

#include "charges/filter/filter_dialog_logic.h"

class CEdit_Digits;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace ui {
class DialogRunner;
class Prompter;
} // namespace ui

namespace charges {
// Makes the dialogs behind the list buttons (1106 carriers, 1108 area codes).
using FilterListDialogFactory = std::function<std::unique_ptr<QDialog>(QWidget *parent)>;
void RegisterFilterListDialogs(FilterListDialogFactory carriers, FilterListDialogFactory areaCodes);
} // namespace charges

class CDlg_Filter : public QDialog {
public:
    CDlg_Filter(charges::ChargeContext &context, std::uint32_t columnWord, QWidget *parent = nullptr,
                ui::Prompter *prompter = nullptr, ui::DialogRunner *runner = nullptr);
    ~CDlg_Filter() override;

    charges::FilterDialogLogic &Logic() { return m_logic; }
    // The control of a dialog id (tests and the focus after a refusal).
    QWidget *Control(int id) const;
    void accept() override;

private:
    CEdit_Digits *AddEdit(int id, const char *extra, int maxLength);
    QCheckBox *AddCheck(int id, const char *text);
    QRadioButton *AddRadio(int id, const char *text);
    void SetRadios(QButtonGroup *radios, int checkedId);
    void ShowFields();
    void TakeFields();
    void UpdateEnabled();
    void OpenList(bool carriers);

    charges::FilterDialogLogic m_logic;
    std::unique_ptr<ui::Prompter> m_ownPrompter;
    ui::Prompter *m_prompter;
    ui::DialogRunner *m_runner;
    std::map<int, QWidget *> m_controls;
    QGroupBox *m_msnGroup = nullptr;
    QButtonGroup *m_directionRadios = nullptr;
    QButtonGroup *m_areaRadios = nullptr;
};
