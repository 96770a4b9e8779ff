/*
 * Builds the preferences dialog in code, fills its widgets from a Preferences value and reads them
 * back into a new one. The passed preferences are only read in the constructor; edits live in the
 * widgets until the caller asks for Result(), so cancelling changes nothing outside. The buttons
 * go through the On... methods, which work on the entry field and the number list. The list's
 * selection drives UpdateButtons(), which decides whether inserting and deleting are offered.
 */
#include "remote/remotesvc/property_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace remotesvc {

CPropertyDialog::CPropertyDialog(const Preferences &preferences, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Einstellungen"));
    auto *layout = new QVBoxLayout(this);
    auto *check = new QGroupBox(QStringLiteral("Gerufene Nummer prüfen"), this);
    auto *checkLayout = new QVBoxLayout(check);
    // Both radio buttons share the group box as parent, which makes them exclusive: checking one
    // unchecks the other, so reading m_checkOn alone is enough in Result().
    m_checkOff = new QRadioButton(QStringLiteral("Jeden Ruf annehmen"), check);
    m_checkOn = new QRadioButton(QStringLiteral("Nur Rufe an diese Nummern annehmen:"), check);
    checkLayout->addWidget(m_checkOff);
    checkLayout->addWidget(m_checkOn);
    (preferences.checkNumbers ? m_checkOn : m_checkOff)->setChecked(true);
    layout->addWidget(check);

    auto *numbers = new QGridLayout;
    m_entry = new QComboBox(this);
    m_entry->setEditable(true);
    m_numbers = new QListWidget(this);
    for (const auto &number : preferences.calledNumbers)
        m_numbers->addItem(QString::fromStdString(number));
    auto *add = new QPushButton(QStringLiteral("Hinzufügen"), this);
    m_insert = new QPushButton(QStringLiteral("Einfügen"), this);
    m_clear = new QPushButton(QStringLiteral("Löschen"), this);
    auto *clearAll = new QPushButton(QStringLiteral("Alle löschen"), this);
    auto *defaults = new QPushButton(QStringLiteral("Standard"), this);
    numbers->addWidget(m_entry, 0, 0);
    numbers->addWidget(add, 0, 1);
    // The list spans rows 1 to 4 beside the buttons in rows 1 to 3; row 4 has no button and can
    // take up spare height.
    numbers->addWidget(m_numbers, 1, 0, 4, 1);
    numbers->addWidget(m_insert, 1, 1);
    numbers->addWidget(m_clear, 2, 1);
    numbers->addWidget(clearAll, 3, 1);
    layout->addLayout(numbers);
    m_confirm = new QCheckBox(QStringLiteral("Ankommende Rufe bestätigen"), this);
    m_confirm->setChecked(preferences.confirmCall);
    layout->addWidget(m_confirm);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // ResetRole neither accepts nor rejects, so the dialog stays open after the defaults are set.
    buttons->addButton(defaults, QDialogButtonBox::ResetRole);
    layout->addWidget(buttons);

    connect(add, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(m_insert, &QPushButton::clicked, this, [this] { OnInsert(); });
    connect(m_clear, &QPushButton::clicked, this, [this] { OnClear(); });
    connect(clearAll, &QPushButton::clicked, this, [this] { OnClearAll(); });
    connect(defaults, &QPushButton::clicked, this, [this] { OnDefault(); });
    connect(m_numbers, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Sets the first state by hand, since no selection signal has come yet.
    UpdateButtons();
}

Preferences CPropertyDialog::Result() const
{
    // Starts from a default Preferences; only the three fields set below come from the dialog.
    Preferences result;
    result.checkNumbers = m_checkOn->isChecked();
    result.confirmCall = m_confirm->isChecked();
    // Keeps the list's order and leaves out rows with empty text; duplicates stay.
    for (int row = 0; row < m_numbers->count(); ++row)
        if (!m_numbers->item(row)->text().isEmpty())
            result.calledNumbers.push_back(m_numbers->item(row)->text().toStdString());
    return result;
}

void CPropertyDialog::SetEntry(const QString &text) { m_entry->setEditText(text); }

void CPropertyDialog::OnAdd()
{
    const QString text = m_entry->currentText();
    if (!text.isEmpty())
        m_numbers->addItem(text);
    m_entry->setFocus();
}

void CPropertyDialog::OnInsert()
{
    // The new number goes before the selected row: with A, B and B selected, X gives A, X, B. A
    // list can have a current row that is not selected, hence the extra test.
    const QString text = m_entry->currentText();
    const int row = m_numbers->currentRow();
    if (row >= 0 && m_numbers->currentItem()->isSelected() && !text.isEmpty())
        m_numbers->insertItem(row, text);
}

void CPropertyDialog::OnClear()
{
    const int row = m_numbers->currentRow();
    // takeItem() hands the item's ownership to the caller, so it must be deleted here.
    if (row >= 0)
        delete m_numbers->takeItem(row);
}

void CPropertyDialog::OnClearAll() { m_numbers->clear(); }

void CPropertyDialog::OnDefault()
{
    // The list of numbers is left as it is; only the check and the confirmation change.
    m_checkOff->setChecked(true);
    // Confirmation is on by default; the button restores the defaults.
    m_confirm->setChecked(true);
}

void CPropertyDialog::UpdateButtons()
{
    const bool selected = !m_numbers->selectedItems().isEmpty();
    m_insert->setEnabled(selected);
    m_clear->setEnabled(selected);
}

} // namespace remotesvc
