#pragma once
// CPropertyDialog: the call preferences, the number check, the confirmation and
// the list of called numbers the manager answers.

#include "remote/remotesvc/preferences.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace remotesvc {

class CPropertyDialog final : public QDialog {
public:
    explicit CPropertyDialog(const Preferences &preferences, QWidget *parent = nullptr);
    // The dialog's choice, as OK takes it.
    Preferences Result() const;

    void OnAdd();
    void OnInsert();
    void OnClear();
    void OnClearAll();
    void OnDefault();
    void SetEntry(const QString &text);
    QListWidget &Numbers() { return *m_numbers; }

private:
    void UpdateButtons();

    QListWidget *m_numbers;
    QComboBox *m_entry;
    QRadioButton *m_checkOff;
    QRadioButton *m_checkOn;
    QCheckBox *m_confirm;
    QPushButton *m_insert;
    QPushButton *m_clear;
};

} // namespace remotesvc
