#pragma once
// The small settings dialogs of the call-charge program: thin Qt faces on the
// decisions of settings_logic.h. The caller presets the public members, runs the dialog
// through its DialogRunner and reads them after OK.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include <QDialog>

#include "charges/dialogs/dib_bitmap.h"
#include "charges/dialogs/settings_logic.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace ui {
class Beeper;
class Prompter;
} // namespace ui

namespace charges {

// What the line configuration's two settings buttons open: the link's own dialog
// (0 when it could not be shown) and the service library's.
struct LineConfigActions {
    std::function<int()> linkSettings;
    std::function<void()> serviceSettings;
};

// The base of these dialogs: controls by their dialog id, a prompter and a beeper.
class ChargeDialogBase : public QDialog {
public:
    ~ChargeDialogBase() override;
    QWidget *Control(int id) const;

protected:
    ChargeDialogBase(const char *captionUtf8, QWidget *parent, ui::Prompter *prompter);
    template <class W> W *Keep(int id, W *widget) {
        m_controls[id] = widget;
        return widget;
    }
    ui::Prompter &Prompter() const { return *m_prompter; }
    // A label whose mnemonic gives `buddy` the focus.
    QLabel *BuddyLabel(const char *textUtf8, QWidget *buddy);

private:
    std::unique_ptr<ui::Prompter> m_ownPrompter;
    ui::Prompter *m_prompter;
    std::map<int, QWidget *> m_controls;
};

} // namespace charges

class CDlg_LineConfig : public charges::ChargeDialogBase {
public:
    CDlg_LineConfig(bool serviceMediumAvailable, charges::LineConfigActions actions, QWidget *parent = nullptr,
                    ui::Beeper *beeper = nullptr);
    int m_iMedium = -1; // 0 link, 1 service manager

    void OnLinkSettings();
    void OnServiceSettings();
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    charges::LineConfigActions m_actions;
    ui::Beeper *m_beeper;
    QButtonGroup *m_radios;
};

class CDlg_ChargeUnit : public charges::ChargeDialogBase {
public:
    explicit CDlg_ChargeUnit(QWidget *parent = nullptr, ui::Prompter *prompter = nullptr);
    charges::ChargeUnitFields m_fields; // preset before the run, read after OK

    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void EnableEuro(bool on);
    QLineEdit *m_cost;
    QCheckBox *m_euro;
    QLabel *m_euroLabel, *m_rate;
    QComboBox *m_country;
};

class CDlg_NewPassword : public charges::ChargeDialogBase {
public:
    explicit CDlg_NewPassword(QWidget *parent = nullptr, ui::Prompter *prompter = nullptr);
    // The entered password after OK (the caller stores it and drops it).
    std::string Password() const;
    void accept() override;

private:
    QLineEdit *m_password, *m_confirmation;
};

class CDlg_Password : public charges::ChargeDialogBase {
public:
    explicit CDlg_Password(QWidget *parent = nullptr);
    std::string Password() const;

private:
    QLineEdit *m_password;
};

class CDlg_ReadOutTarget : public charges::ChargeDialogBase {
public:
    explicit CDlg_ReadOutTarget(QWidget *parent = nullptr);
    int m_iChoice = 0; // 0 append, 1 new file
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QButtonGroup *m_radios;
};

class CDlg_FileExists : public charges::ChargeDialogBase {
public:
    static constexpr int kOverwrite = 1004, kAppend = 1005;
    explicit CDlg_FileExists(QWidget *parent = nullptr, charges::BitmapResources bitmaps = charges::ProgramBitmaps());

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    charges::CDIBmp m_bitmap;
};
