/*
 * Declares four list dialogs and the small entry dialogs that serve three of them. Each list
 * dialog owns a logic object with the working copy and keeps a reference to the ChargeContext into
 * which that object's Ok stores the result. Names, local-area codes and providers are typed in a
 * separate dialog started through the runner, whose public members carry the values, while the
 * group dialog has its own input fields.
 */
#pragma once
// The name, group, local-area and provider dialogs: thin Qt faces on list_logic.h.
// The entry dialogs run through the dialog runner, so tests answer them.

#include <memory>

#include "charges/dialogs/list_logic.h"
#include "charges/dialogs/settings_dialogs.h"

class CEdit_Digits;
class QLineEdit;
class QListWidget;
class QComboBox;

namespace platform {
class AppProfile;
}

namespace ui {
class DialogRunner;
class Beeper;
} // namespace ui

class CDlg_NameEdit : public charges::ChargeDialogBase {
public:
    // Change mode when `number` is 0..998: the number is read-only.
    CDlg_NameEdit(int number, const std::string &name, QWidget *parent = nullptr, ui::Prompter *prompter = nullptr);
    // Starts at -1, outside 0..998, so a fresh object carries no valid subscriber number.
    int m_iNumber = -1;
    std::string m_sName;
    void accept() override;

private:
    CEdit_Digits *m_number;
    QLineEdit *m_name;
};

class CDlg_Names : public charges::ChargeDialogBase {
public:
    CDlg_Names(charges::ChargeContext &context, ui::DialogRunner &runner, QWidget *parent = nullptr);
    charges::NamesLogic &Logic() { return m_logic; }
    void OnAdd();
    void OnChange();
    void OnDelete();
    void accept() override;

private:
    void Show();
    // Context and runner are held by reference and not owned, so both must outlive the dialog.
    charges::ChargeContext &m_context;
    ui::DialogRunner &m_runner;
    // Takes the non-empty names from the context when it is built, so a later change to the
    // context's names does not show up here.
    charges::NamesLogic m_logic;
    QListWidget *m_list;
};

class CDlg_Groups : public charges::ChargeDialogBase {
public:
    CDlg_Groups(charges::ChargeContext &context, QWidget *parent = nullptr, ui::Prompter *prompter = nullptr,
                ui::Beeper *beeper = nullptr);
    charges::GroupsLogic &Logic() { return m_logic; }
    // Searches the working copy, so groups added or deleted since opening count even before OK.
    int FindGroup(const std::string &digits) const { return m_logic.FindGroup(digits); }
    void OnAdd();
    void OnDelete();
    void OnStandard();
    void accept() override;

private:
    void Show();
    charges::ChargeContext &m_context;
    charges::GroupsLogic m_logic;
    ui::Beeper *m_beeper;
    CEdit_Digits *m_digits;
    QLineEdit *m_description;
    QListWidget *m_standard, *m_active;
    bool m_showing = false;
};

class CDlg_AreaCodeEdit : public charges::ChargeDialogBase {
public:
    explicit CDlg_AreaCodeEdit(QWidget *parent = nullptr);
    std::string m_sAreaCode;
    void accept() override;

private:
    CEdit_Digits *m_code;
};

class CDlg_AreaCodes : public charges::ChargeDialogBase {
public:
    CDlg_AreaCodes(charges::ChargeContext &context, platform::AppProfile &profile, ui::DialogRunner &runner,
                   QWidget *parent = nullptr);
    charges::AreaCodesLogic &Logic() { return m_logic; }
    void OnNew();
    void OnDelete();
    void accept() override;

private:
    void Show();
    charges::ChargeContext &m_context;
    ui::DialogRunner &m_runner;
    // Keeps its own reference to the profile and writes through it in Ok, so the profile must live
    // as long as the dialog.
    charges::AreaCodesLogic m_logic;
    QListWidget *m_list;
    QLineEdit *m_own;
    QComboBox *m_firstDigit;
};

class CDlg_ProviderEdit : public charges::ChargeDialogBase {
public:
    explicit CDlg_ProviderEdit(QWidget *parent = nullptr);
    // Code and name stay apart here; ProvidersLogic::Add joins them with three blanks.
    std::string m_sCode, m_sName;
    void accept() override;

private:
    CEdit_Digits *m_code;
    QLineEdit *m_name;
};

class CDlg_Providers : public charges::ChargeDialogBase {
public:
    CDlg_Providers(charges::ChargeContext &context, platform::AppProfile &profile, ui::DialogRunner &runner,
                   QWidget *parent = nullptr);
    charges::ProvidersLogic &Logic() { return m_logic; }
    void OnNew();
    void OnDelete();
    void accept() override;

private:
    void Show();
    charges::ChargeContext &m_context;
    ui::DialogRunner &m_runner;
    charges::ProvidersLogic m_logic;
    QListWidget *m_list;
};

namespace charges {
// The filter dialog's list buttons open the provider and local-area dialogs over
// `profile`, run by `runner`; both must outlive the program's filter dialogs.
void RegisterChargeListDialogs(ChargeContext &context, platform::AppProfile &profile, ui::DialogRunner &runner);
} // namespace charges
