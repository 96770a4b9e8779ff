/*
 * Dialogs that edit the names, groups, local area codes and call-by-call providers. Each main
 * dialog holds a logic object with the working state: buttons change that object, Show() redraws
 * from it, and accept() hands the result over through its Ok(). Cancel does not call Ok(). The
 * small edit dialogs copy their fields into members on accept(), where the calling dialog reads
 * them after the run.
 */
#include "charges/dialogs/list_dialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "charges/filter/edit_digits.h"
#include "charges/filter/filter_dialog.h"
#include "charges/records/charge_context.h"
#include "charges/records/charge_strings.h"
#include "ui/beeper.h"
#include "ui/dialog_runner.h"
#include "ui/pabx_text.h"
#include "ui/prompter.h"

using namespace charges;

namespace {

// For the literals in this source, which are UTF-8. Stored entries go through ui::QtText() and
// ui::PabxBytes() instead; the two ways must not be mixed.
QString Text(const char *utf8) { return QString::fromUtf8(utf8); }

QDialogButtonBox *OkCancel(QDialog *dialog) {
    auto *buttons = new QDialogButtonBox(dialog);
    buttons->addButton(QDialogButtonBox::Ok);
    buttons->addButton(Text("Abbrechen"), QDialogButtonBox::RejectRole);
    // accept() is virtual, so the OK button reaches the override of the dialog, which takes over
    // the fields before it calls QDialog::accept().
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// Rebuilds the whole list. Clearing it drops the current row, so the caller passes the row to
// select again; a negative one selects none.
void Fill(QListWidget *list, const std::vector<std::string> &entries, int selected) {
    list->clear();
    for (const std::string &entry : entries)
        list->addItem(ui::QtText(entry));
    if (selected >= 0)
        list->setCurrentRow(selected);
}

QPushButton *Button(QWidget *parent, const char *text, std::function<void()> click) {
    auto *button = new QPushButton(Text(text), parent);
    // The parent is the context of the connection, so the handler is not called after the dialog
    // is gone.
    QObject::connect(button, &QPushButton::clicked, parent, std::move(click));
    return button;
}

} // namespace

// --- names ---

CDlg_NameEdit::CDlg_NameEdit(int number, const std::string &name, QWidget *parent, ui::Prompter *prompter)
    : ChargeDialogBase("Namenzuordnung bearbeiten", parent, prompter), m_iNumber(number), m_sName(name) {
    auto *layout = new QGridLayout(this);
    m_number = Keep(1025, new CEdit_Digits(this));
    m_number->setMaxLength(3);
    m_name = Keep(1056, new QLineEdit(ui::QtText(name), this));
    m_name->setMaxLength(NamesLogic::kNameLimit);
    layout->addWidget(BuddyLabel("&Teilnehmer", m_number), 0, 0);
    layout->addWidget(m_number, 0, 1);
    layout->addWidget(BuddyLabel("&Name/Bezeichnung", m_name), 1, 0);
    layout->addWidget(m_name, 1, 1);
    layout->addWidget(OkCancel(this), 2, 0, 1, 2);
    // A number of 0 or more means an existing entry: its number is shown but fixed, and only the
    // name can be edited. New entries pass -1, because 0 is itself a subscriber number.
    if (number >= 0) {
        m_number->setText(QString::number(number));
        m_number->setReadOnly(true);
        m_name->setFocus();
    }
}

void CDlg_NameEdit::accept() {
    // The length limit of 3 still lets 999 or an empty field through, so the number is checked
    // here.
    const std::optional<int> number = CheckSubscriberNumber(m_number->text().toStdString());
    if (!number) {
        Prompter().Tell("Bitte geben Sie eine ganze Zahl zwischen 0 und 998 ein.", ui::Severity::Warning,
                        ChargeTexts().text(kTextError));
        m_number->setFocus();
        // Returning without QDialog::accept() keeps the dialog open with the entries as typed.
        return;
    }
    m_iNumber = *number;
    m_sName = ui::PabxBytes(m_name->text());
    QDialog::accept();
}

CDlg_Names::CDlg_Names(ChargeContext &context, ui::DialogRunner &runner, QWidget *parent)
    : ChargeDialogBase("Zuordnung von Namen zu Internteilnehmern", parent, nullptr), m_context(context),
      m_runner(runner), m_logic(context) {
    auto *layout = new QGridLayout(this);
    m_list = Keep(1011, new QListWidget(this));
    layout->addWidget(m_list, 0, 0, 4, 1);
    layout->addWidget(Keep(1053, Button(this, "&Hinzufügen...", [this] { OnAdd(); })), 0, 1);
    layout->addWidget(Keep(1054, Button(this, "Ä&ndern...", [this] { OnChange(); })), 1, 1);
    layout->addWidget(Keep(1055, Button(this, "&Löschen", [this] { OnDelete(); })), 2, 1);
    layout->addWidget(OkCancel(this), 4, 0, 1, 2);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnChange(); });
    Show();
}

void CDlg_Names::Show() { Fill(m_list, m_logic.Entries().All(), m_logic.Selected()); }

void CDlg_Names::OnAdd() {
    CDlg_NameEdit edit(-1, {}, this);
    if (m_runner.Run(edit) != QDialog::Accepted)
        return;
    m_logic.Add(edit.m_iNumber, edit.m_sName);
    Show();
}

void CDlg_Names::OnChange() {
    // Reached from the button and from a double click. With no selection the row is -1, and
    // nothing happens.
    const int index = m_list->currentRow();
    if (index < 0 || index >= m_logic.Entries().Count())
        return;
    const std::string &entry = m_logic.Entries().At(index);
    const std::optional<int> number = NamesLogic::NumberOf(entry);
    // An entry without a readable number cannot be edited.
    if (!number)
        return;
    CDlg_NameEdit edit(*number, NamesLogic::NameOf(entry), this);
    if (m_runner.Run(edit) != QDialog::Accepted)
        return;
    // Only the name is passed on, since the number field is read-only in this use.
    m_logic.Change(index, edit.m_sName);
    Show();
}

void CDlg_Names::OnDelete() {
    // With no selection this passes -1, so Delete() has to cope with that value.
    m_logic.Delete(m_list->currentRow());
    Show();
}

void CDlg_Names::accept() {
    // The edited names reach the context here, before the dialog closes.
    m_logic.Ok(m_context);
    QDialog::accept();
}

// --- groups ---

CDlg_Groups::CDlg_Groups(ChargeContext &context, QWidget *parent, ui::Prompter *prompter, ui::Beeper *beeper)
    : ChargeDialogBase("Zuordnung externer Rufnummern zu Gruppen", parent, prompter), m_context(context),
      m_logic(context), m_beeper(beeper ? beeper : &ui::DefaultBeeper()) {
    auto *layout = new QGridLayout(this);
    m_digits = Keep(1000, new CEdit_Digits(this));
    m_digits->setMaxLength(GroupsLogic::kDigitsLimit);
    m_description = Keep(1001, new QLineEdit(this));
    m_description->setMaxLength(GroupsLogic::kDescriptionLimit);
    m_standard = Keep(1066, new QListWidget(this));
    m_active = Keep(1065, new QListWidget(this));
    layout->addWidget(BuddyLabel("Anfangs&ziffern:", m_digits), 0, 0);
    layout->addWidget(m_digits, 1, 0);
    layout->addWidget(BuddyLabel("&Beschreibung:", m_description), 2, 0);
    layout->addWidget(m_description, 3, 0);
    layout->addWidget(new QLabel(Text("Standardgruppen"), this), 4, 0);
    layout->addWidget(m_standard, 5, 0);
    layout->addWidget(Keep(1059, Button(this, "&Hinzufügen  >>", [this] { OnAdd(); })), 1, 1);
    layout->addWidget(Keep(1060, Button(this, "&Löschen", [this] { OnDelete(); })), 3, 1);
    layout->addWidget(Keep(1063, Button(this, "&Standard...  >>", [this] { OnStandard(); })), 5, 1);
    layout->addWidget(new QLabel(Text("Aktive Gruppen"), this), 0, 2);
    layout->addWidget(m_active, 1, 2, 5, 1);
    layout->addWidget(OkCancel(this), 6, 0, 1, 3);
    // textEdited comes only from typing, not from setText(), so Show() can fill the field without
    // starting this handler again. New digits redraw the whole dialog from the logic, as its
    // selections and the delete button are shown from there.
    connect(m_digits, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_logic.SetDigits(ui::PabxBytes(text));
        Show();
    });
    // The description is only stored; no redraw follows.
    connect(m_description, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_logic.SetDescription(ui::PabxBytes(text)); });
    connect(m_standard, &QListWidget::currentRowChanged, this, [this](int row) {
        // Unlike textEdited, currentRowChanged also fires when the program changes the row. The
        // flag keeps Show() from calling itself through this handler, and row is -1 when the list
        // has no current row.
        if (!m_showing && row >= 0) {
            m_logic.SelectStandard(row);
            Show();
        }
    });
    connect(m_active, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_showing && row >= 0) {
            m_logic.SelectActive(row);
            Show();
        }
    });
    Show();
}

// Brings all the controls into line with the logic. The flag must stay set until the last list has
// been changed, because filling a list and setting its row both fire the row handlers.
void CDlg_Groups::Show() {
    m_showing = true;
    // Written only when different: setText() moves the cursor to the end, which would disturb
    // someone typing in the middle of the text.
    if (ui::PabxBytes(m_digits->text()) != m_logic.Digits())
        m_digits->setText(ui::QtText(m_logic.Digits()));
    if (ui::PabxBytes(m_description->text()) != m_logic.Description())
        m_description->setText(ui::QtText(m_logic.Description()));
    // The standard groups are filled in only when the count differs, as on the first call; later
    // calls just move the selection. The active groups are rebuilt on every call, since their
    // entries can change while the count stays the same.
    if (m_standard->count() != static_cast<int>(m_logic.StandardGroups().size()))
        Fill(m_standard, m_logic.StandardGroups(), -1);
    m_standard->setCurrentRow(m_logic.StandardSelection());
    Fill(m_active, m_logic.Active(), m_logic.ActiveSelection());
    // 1060 is the number under which the constructor keeps the delete button; both places must
    // agree.
    Control(1060)->setEnabled(m_logic.DeleteEnabled());
    m_showing = false;
}

void CDlg_Groups::OnAdd() {
    if (!m_logic.Add())
        m_beeper->Beep(); // the table is full
    // Redrawn after a refused entry too, so the controls show the state of the logic in either
    // case.
    Show();
}

void CDlg_Groups::OnDelete() {
    m_logic.Delete();
    Show();
}

void CDlg_Groups::OnStandard() {
    const auto &texts = ChargeTexts();
    // Any answer other than OK leaves the active groups as they are.
    if (Prompter().Ask(texts.text(44445), ui::Buttons::OkCancel, ui::Severity::Information,
                       texts.text(kTextInformation)) != ui::Answer::Ok)
        return;
    m_logic.Standard();
    Show();
}

void CDlg_Groups::accept() {
    // The only place where this dialog hands its groups to the context; the profile is not
    // involved here.
    m_logic.Ok(m_context);
    QDialog::accept();
}

// --- local area ---

CDlg_AreaCodeEdit::CDlg_AreaCodeEdit(QWidget *parent) : ChargeDialogBase("Nahbereichsnummern", parent, nullptr) {
    auto *layout = new QGridLayout(this);
    m_code = Keep(1035, new CEdit_Digits(this));
    layout->addWidget(new QLabel(Text("Vorwahl"), this), 0, 0);
    layout->addWidget(m_code, 0, 1);
    layout->addWidget(OkCancel(this), 1, 0, 1, 2);
}

void CDlg_AreaCodeEdit::accept() {
    // The code is taken over as typed, without a check in this dialog; the caller passes it to the
    // logic.
    m_sAreaCode = ui::PabxBytes(m_code->text());
    QDialog::accept();
}

CDlg_AreaCodes::CDlg_AreaCodes(ChargeContext &context, platform::AppProfile &profile, ui::DialogRunner &runner,
                               QWidget *parent)
    : ChargeDialogBase("Nahbereichsliste", parent, nullptr), m_context(context), m_runner(runner),
      m_logic(profile) {
    auto *layout = new QGridLayout(this);
    m_own = Keep(1113, new QLineEdit(ui::QtText(m_logic.ownAreaCode), this));
    m_firstDigit = Keep(1112, new QComboBox(this));
    // The items are added in the order 0 to 9, so an item's index is its digit. The constructor
    // and accept() use the index directly as the value.
    for (int digit = 0; digit <= 9; ++digit)
        m_firstDigit->addItem(QString::number(digit));
    m_firstDigit->setCurrentIndex(m_logic.firstDigit);
    m_list = Keep(1111, new QListWidget(this));
    layout->addWidget(new QLabel(Text("Eigene Vorwahl"), this), 0, 0);
    layout->addWidget(m_own, 0, 1);
    layout->addWidget(new QLabel(Text("erste Ziffer einer Vorwahl:"), this), 1, 0);
    layout->addWidget(m_firstDigit, 1, 1);
    layout->addWidget(new QLabel(Text("Vorwahlliste des Nahbereichs"), this), 2, 0, 1, 2);
    layout->addWidget(m_list, 3, 0, 2, 1);
    layout->addWidget(Keep(1102, Button(this, "Neuer Eintrag...", [this] { OnNew(); })), 3, 1);
    layout->addWidget(Keep(1103, Button(this, "Eintrag löschen", [this] { OnDelete(); })), 4, 1);
    layout->addWidget(OkCancel(this), 5, 0, 1, 2);
    Show();
}

// Selects no row after a redraw, so a second deletion needs a new selection.
void CDlg_AreaCodes::Show() { Fill(m_list, m_logic.Entries().All(), -1); }

void CDlg_AreaCodes::OnNew() {
    CDlg_AreaCodeEdit edit(this);
    if (m_runner.Run(edit) != QDialog::Accepted)
        return;
    // Changes the working list only; it is stored when the main dialog is accepted.
    m_logic.Add(edit.m_sAreaCode);
    Show();
}

void CDlg_AreaCodes::OnDelete() {
    m_logic.Delete(m_list->currentRow());
    Show();
}

// Takes over the two fields that are not tracked while editing, then stores everything. The
// program's exit does not write this list, so it has to be stored here.
void CDlg_AreaCodes::accept() {
    m_logic.ownAreaCode = ui::PabxBytes(m_own->text());
    // currentIndex() is -1 when nothing is chosen; that becomes digit 0.
    m_logic.firstDigit = std::max(0, m_firstDigit->currentIndex());
    // A failed store is reported, and the dialog then closes as accepted. The base class was given
    // no prompter, so one is made here for the message.
    if (!m_logic.Ok(m_context))
        ui::QtPrompter(this).Tell("Die Nahbereichsliste konnte nicht gespeichert werden.", ui::Severity::Error,
                                  ChargeTexts().text(kTextError));
    QDialog::accept();
}

// --- providers ---

CDlg_ProviderEdit::CDlg_ProviderEdit(QWidget *parent)
    : ChargeDialogBase("Neuer Call-By-Call Anbieter", parent, nullptr) {
    auto *layout = new QGridLayout(this);
    m_code = Keep(1035, new CEdit_Digits(this));
    m_name = Keep(1104, new QLineEdit(this));
    layout->addWidget(new QLabel(Text("Kennzahl:"), this), 0, 0);
    layout->addWidget(m_code, 0, 1);
    layout->addWidget(new QLabel(Text("Name:"), this), 1, 0);
    layout->addWidget(m_name, 1, 1);
    layout->addWidget(OkCancel(this), 2, 0, 1, 2);
}

void CDlg_ProviderEdit::accept() {
    // Code and name are separate members, handed to the logic in that order by
    // CDlg_Providers::OnNew().
    m_sCode = ui::PabxBytes(m_code->text());
    m_sName = ui::PabxBytes(m_name->text());
    QDialog::accept();
}

CDlg_Providers::CDlg_Providers(ChargeContext &context, platform::AppProfile &profile, ui::DialogRunner &runner,
                               QWidget *parent)
    : ChargeDialogBase("Call-By-Call Anbieterliste editieren", parent, nullptr), m_context(context),
      m_runner(runner), m_logic(profile) {
    auto *layout = new QGridLayout(this);
    m_list = Keep(1101, new QListWidget(this));
    layout->addWidget(m_list, 0, 0, 2, 1);
    layout->addWidget(Keep(1102, Button(this, "Neuer Eintrag...", [this] { OnNew(); })), 0, 1);
    layout->addWidget(Keep(1103, Button(this, "Eintrag löschen", [this] { OnDelete(); })), 1, 1);
    layout->addWidget(OkCancel(this), 2, 0, 1, 2);
    Show();
}

// Like the area codes, the list comes back without a selection after each change.
void CDlg_Providers::Show() { Fill(m_list, m_logic.Entries().All(), -1); }

void CDlg_Providers::OnNew() {
    CDlg_ProviderEdit edit(this);
    if (m_runner.Run(edit) != QDialog::Accepted)
        return;
    m_logic.Add(edit.m_sCode, edit.m_sName);
    Show();
}

void CDlg_Providers::OnDelete() {
    // The row is the entry's index, because Show() fills the list in the order of the logic's
    // entries.
    m_logic.Delete(m_list->currentRow());
    Show();
}

void CDlg_Providers::accept() {
    // Stores the list at once, because the settings saved at exit leave it out. After a failure
    // the user gets a message and the dialog still closes.
    if (!m_logic.Ok(m_context))
        ui::QtPrompter(this).Tell("Die Anbieterliste konnte nicht gespeichert werden.", ui::Severity::Error,
                                  ChargeTexts().text(kTextError));
    QDialog::accept();
}

namespace charges {

// Tells the filter dialog how to open the two list editors. The factories keep references, so the
// context, profile and runner must live as long as the registration is used.
void RegisterChargeListDialogs(ChargeContext &context, platform::AppProfile &profile, ui::DialogRunner &runner) {
    // The providers come first, the area codes second. Both factories have the same type, so the
    // compiler would not notice a swap. Each call builds a new dialog, whose logic starts from the
    // profile again.
    RegisterFilterListDialogs(
        [&](QWidget *parent) -> std::unique_ptr<QDialog> {
            return std::make_unique<CDlg_Providers>(context, profile, runner, parent);
        },
        [&](QWidget *parent) -> std::unique_ptr<QDialog> {
            return std::make_unique<CDlg_AreaCodes>(context, profile, runner, parent);
        });
}

} // namespace charges
