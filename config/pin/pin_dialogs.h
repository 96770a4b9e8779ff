#pragma once
// The access-PIN dialogs that the transfer commands run: CDlg_PinEnter before the
// configuration is sent, CDlg_PinChange before the PIN job. Their fields take digits
// only and show no clear text.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QDialog>

#include "config/pin/pin_logic.h"

class CData_All;
class CEdit_Num;
class QDialogButtonBox;
class QFormLayout;

namespace ui {
class Prompter;
}

// What both PIN dialogs share: the caption, the hidden digit fields and the OK flow.
class PinDialog : public QDialog {
public:
    // Without a prompter the dialog shows its messages in message boxes of its own.
    PinDialog(CData_All &data, const char *caption, const std::string &captionName, QWidget *parent,
              ui::Prompter *prompter);
    ~PinDialog() override;
    CEdit_Num *Field(int index) const { return m_fields.at(index); }
    void accept() override;

protected:
    CEdit_Num *AddField(const char *label);
    std::string FieldText(int index) const;
    virtual std::optional<pin::PinRefusal> Check() = 0;
    virtual void Save(CData_All &data) = 0;
    // The first field takes the keyboard, so a PIN and Enter need no mouse.
    void showEvent(QShowEvent *event) override;

private:
    CData_All &m_data;
    std::unique_ptr<ui::Prompter> m_ownPrompter;
    ui::Prompter *m_prompter;
    QFormLayout *m_form;
    QDialogButtonBox *m_buttons;
    std::vector<CEdit_Num *> m_fields;
};

class CDlg_PinEnter : public PinDialog {
public:
    CDlg_PinEnter(CData_All &data, std::uint32_t id, const std::string &captionName, QWidget *parent,
                  ui::Prompter *prompter = nullptr);

private:
    std::optional<pin::PinRefusal> Check() override;
    void Save(CData_All &data) override;
    pin::PinEnterLogic m_logic;
};

class CDlg_PinChange : public PinDialog {
public:
    CDlg_PinChange(CData_All &data, std::uint32_t id, const std::string &captionName, QWidget *parent,
                   ui::Prompter *prompter = nullptr);

private:
    std::optional<pin::PinRefusal> Check() override;
    void Save(CData_All &data) override;
    pin::PinChangeLogic m_logic;
};

// Makes both dialogs known to the editor factory.
void RegisterPinDialogs();
