/*
 * Asks for the access PIN, or for the old PIN and twice for the new one, and hands the result to
 * the configuration's global record. The base dialog builds title, form and buttons; the derived
 * constructors then add their fields, whose order gives the indexes used later. On OK, Check
 * copies the field texts into the dialog's logic and may refuse. Save works from that same logic,
 * so it must follow a successful Check.
 */
#include "config/pin/pin_dialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "config/controls/filtered_edit.h"
#include "config/controls/ok_cancel_buttons.h"
#include "config/editor/object_editor_factory.h"
#include "data/all/cdata_all.h"
#include "data/records/global.h"
#include "ui/prompter.h"

PinDialog::PinDialog(CData_All &data, const char *caption, const std::string &captionName, QWidget *parent,
                     ui::Prompter *prompter)
    : QDialog(parent), m_data(data), m_prompter(prompter)
{
    // The dialog owns a prompter it makes itself; one handed in stays the caller's and must live
    // as long as the dialog.
    if (!m_prompter) {
        m_ownPrompter = std::make_unique<ui::QtPrompter>(this);
        m_prompter = m_ownPrompter.get();
    }
    std::string title = caption;
    if (!captionName.empty())
        title += " : " + captionName;
    setWindowTitle(QString::fromStdString(title));

    auto *layout = new QVBoxLayout(this);
    m_form = new QFormLayout;
    layout->addLayout(m_form);
    m_buttons = MakeOkCancelButtons(*this);
    layout->addWidget(m_buttons);
}

// Defined here because the header only declares ui::Prompter, and destroying the owned one needs
// the full type.
PinDialog::~PinDialog() = default;

CEdit_Num *PinDialog::AddField(const char *label)
{
    auto *field = new CEdit_Num(this);
    field->setMaxLength(pin::kPinLength);
    field->setEchoMode(QLineEdit::Password);
    m_form->addRow(new QLabel(QString::fromUtf8(label), this), field);
    m_fields.push_back(field);
    // The buttons were made first; the keyboard goes through the fields in their order, then
    // OK, then "Abbrechen".
    if (m_fields.size() > 1)
        QWidget::setTabOrder(m_fields[m_fields.size() - 2], field);
    // Runs again for each added field, so OK moves behind the newest: three fields end as 1, 2, 3,
    // OK, "Abbrechen".
    QWidget::setTabOrder(field, m_buttons->button(QDialogButtonBox::Ok));
    QWidget::setTabOrder(m_buttons->button(QDialogButtonBox::Ok), m_buttons->button(QDialogButtonBox::Cancel));
    return field;
}

void PinDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_fields.empty())
        m_fields.front()->setFocus(Qt::OtherFocusReason);
}

std::string PinDialog::FieldText(int index) const
{
    return m_fields.at(index)->PabxText();
}

void PinDialog::accept()
{
    // A refusal keeps the dialog open with its texts and names the field to correct, which must be
    // an index into m_fields.
    if (const auto refusal = Check()) {
        m_prompter->Tell(refusal->message, ui::Severity::Warning, windowTitle().toStdString());
        m_fields.at(refusal->field)->setFocus();
        return;
    }
    Save(m_data);
    // The typed PINs are cleared because the dialog object can outlive its closing.
    for (auto *field : m_fields)
        field->clear();
    QDialog::accept();
}

CDlg_PinEnter::CDlg_PinEnter(CData_All &data, std::uint32_t, const std::string &captionName, QWidget *parent,
                             ui::Prompter *prompter)
    : PinDialog(data, "Zugangs PIN eingeben", captionName, parent, prompter)
{
    AddField("Bitte 4 stelligen PIN eingeben");
}

std::optional<pin::PinRefusal> CDlg_PinEnter::Check()
{
    m_logic.pin = FieldText(0);
    return m_logic.Check();
}

void CDlg_PinEnter::Save(CData_All &data)
{
    m_logic.Save(data.Global());
}

CDlg_PinChange::CDlg_PinChange(CData_All &data, std::uint32_t, const std::string &captionName, QWidget *parent,
                               ui::Prompter *prompter)
    : PinDialog(data, "Zugangs PIN ändern", captionName, parent, prompter)
{
    // The order must match the indexes OldPin, NewPin and NewPinAgain that Check reads by.
    AddField("Alter PIN");
    AddField("Neuer PIN 1. Eingabe");
    AddField("Neuer PIN 2. Eingabe");
}

std::optional<pin::PinRefusal> CDlg_PinChange::Check()
{
    m_logic.oldPin = FieldText(pin::PinChangeLogic::OldPin);
    m_logic.newPin = FieldText(pin::PinChangeLogic::NewPin);
    m_logic.newPinAgain = FieldText(pin::PinChangeLogic::NewPinAgain);
    return m_logic.Check();
}

void CDlg_PinChange::Save(CData_All &data)
{
    m_logic.Save(data.Global());
}

void RegisterPinDialogs()
{
    // No prompter is passed, so dialogs made here use message boxes of their own.
    RegisterEditor("CDlg_PinEnter", [](CData_All &data, std::uint32_t id, const std::string &caption,
                                       QWidget *parent) -> QWidget * {
        return new CDlg_PinEnter(data, id, caption, parent);
    });
    RegisterEditor("CDlg_PinChange", [](CData_All &data, std::uint32_t id, const std::string &caption,
                                        QWidget *parent) -> QWidget * {
        return new CDlg_PinChange(data, id, caption, parent);
    });
}
