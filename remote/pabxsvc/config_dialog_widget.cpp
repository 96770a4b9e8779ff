/*
 * Puts a Qt form over the dialog logic and wires its signals to it. The selection and the reset
 * button act on the logic at once and the affected fields are refreshed from it, while the other
 * fields are copied over only at OK. ShowConfigDialog runs the whole sequence: build the logic,
 * load it, build the widget, run it modally.
 */
#include "remote/pabxsvc/config_dialog_widget.h"

#include "remote/pabxsvc/config_dialog.h"
#include "remote/pabxsvc/dial_edit.h"
#include "remote/pabxsvc/svc_app.h"
#include "remote/pabxsvc/svc_master.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace pabxsvc {

namespace {

// Qt takes the string as UTF-8, and toStdString at OK gives UTF-8 back.
QString Q(const std::string &text)
{
    return QString::fromStdString(text);
}

} // namespace

// The signal handlers keep a reference to the logic, so it must outlive the dialog. Without a
// parent the caller owns the result.
QDialog *MakeConfigDialogWidget(CSvcConfigDlg &logic, QWidget *parent)
{
    auto *dialog = new QDialog(parent);
    dialog->setWindowTitle(Q(logic.title));
    auto *form = new QFormLayout(dialog);
    auto *inCalled = new QComboBox(dialog);
    inCalled->setObjectName("1018");
    for (const std::string &entry : logic.inCalledEntries)
        inCalled->addItem(Q(entry));
    inCalled->setCurrentIndex(logic.inCalledSelection);
    auto *inCalling = new QLineEdit(Q(logic.inCalling), dialog);
    inCalling->setObjectName("1001");
    auto *application = new QLineEdit(Q(logic.application), dialog);
    application->setObjectName("1005");
    auto *outCalling = new CDialEdit(dialog);
    outCalling->setObjectName("1003");
    outCalling->setText(Q(logic.outCalling));
    auto *outCalled = new CDialEdit(dialog);
    outCalled->setObjectName("1002");
    outCalled->setText(Q(logic.outCalled));
    auto *password = new QLineEdit(dialog);
    password->setObjectName("1006");
    password->setEchoMode(QLineEdit::Password);
    password->setMaxLength(static_cast<int>(CSvcConfigDlg::kMaxCredentialLength));
    // The field itself stays empty, because an empty field at OK means that the stored password is
    // kept.
    if (logic.passwordStored)
        password->setPlaceholderText("(gespeichert)");
    auto *userName = new QLineEdit(Q(logic.userName), dialog);
    userName->setObjectName("1007");
    userName->setMaxLength(static_cast<int>(CSvcConfigDlg::kMaxCredentialLength));
    auto *reset = new QPushButton("Zurücksetzen", dialog);
    reset->setObjectName("1004");
    form->addRow("Angerufene Nummer (ankommend):", inCalled);
    form->addRow("Anrufende Nummer (ankommend):", inCalling);
    form->addRow("Anwendung:", application);
    form->addRow("Eigene Nummer (abgehend):", outCalling);
    form->addRow("Anzurufende Nummer (abgehend):", outCalled);
    form->addRow("Benutzername:", userName);
    form->addRow("Passwort:", password);
    form->addRow(reset);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Cancel)->setText("Abbrechen");
    form->addRow(buttons);
    // Set by hand, since the index was chosen before any handler was connected.
    inCalling->setEnabled(logic.inCallingEnabled);

    QObject::connect(inCalled, &QComboBox::currentIndexChanged, dialog, [&logic, inCalling](int entry) {
        logic.SelectInCalled(entry);
        inCalling->setEnabled(logic.inCallingEnabled);
    });
    QObject::connect(reset, &QPushButton::clicked, dialog, [&logic, inCalled, inCalling, userName] {
        logic.OnReset();
        // This emits a change only when another entry was selected. With entry 0 already current
        // no handler runs, so the enabled state is set explicitly below.
        inCalled->setCurrentIndex(0);
        inCalling->setText(Q(logic.inCalling));
        inCalling->setEnabled(logic.inCallingEnabled);
        userName->setText(Q(logic.userName));
    });
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [=, &logic] {
        // The incoming called number is missing here because the logic has followed its selection
        // all along. Cancel skips these copies, so the settings stay as they were.
        logic.inCalling = inCalling->text().toStdString();
        logic.application = application->text().toStdString();
        logic.outCalling = outCalling->text().toStdString();
        logic.outCalled = outCalled->text().toStdString();
        logic.password = password->text().toStdString();
        logic.userName = userName->text().toStdString();
        password->clear();
        // When a setting could not be stored the dialog stays open, with the password field
        // already emptied.
        if (logic.OnOK())
            dialog->accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return dialog;
}

void ShowConfigDialog(CSvcMaster &kind)
{
    CSvcConfigDlg logic(kind.Settings(), kind.Name(), kind.App().Texts().text(12));
    logic.OnInitDialog();
    // Declared after the logic and so destroyed before it, which the handlers' reference needs.
    std::unique_ptr<QDialog> dialog(MakeConfigDialogWidget(logic));
    // Runs a nested event loop; the kind has to stay alive until it returns, as the logic holds
    // its settings by reference.
    dialog->exec();
}

} // namespace pabxsvc
