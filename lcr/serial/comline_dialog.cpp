/*
 * Lets the user edit the stored port and line settings in a modal Qt dialog. The stored text is
 * split into one combo box per part, and on OK the parts are joined again in the same form and
 * written back. Nothing is applied to a port that is already open: ComlineSio reads these entries
 * when it opens one.
 */
#include "lcr/serial/comline_dialog.h"

#include "lcr/serial/comline_interface.h"
#include "platform/app_profile.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>

namespace comline {

namespace {

// A stored value outside the list, such as "COM12", is appended and selected, so pressing OK
// without a change writes it back instead of replacing it with a listed one. The parent owns the
// box.
QComboBox *Choice(QWidget *parent, const QStringList &items, const QString &current)
{
    auto *box = new QComboBox(parent);
    box->addItems(items);
    if (box->findText(current) < 0)
        box->addItem(current);
    box->setCurrentText(current);
    return box;
}

} // namespace

int RunComlineDialog(platform::Handle, const std::string &settingsName)
{
    // Widgets need a QApplication; a missing instance or a plain QCoreApplication fails the cast
    // and ends here.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return -1;
    platform::AppProfile profile = platform::AppProfile::inRegistry("Dravo", settingsName);
    const QString port = QString::fromStdString(profile.getString(kSettingsSection, kPortEntry, "COM1"));
    const QString line = QString::fromStdString(profile.getString(kSettingsSection, kSettingsEntry, kDefaultSettings));
    // "9600,8N1": the rate before the separator, then bits, parity and stop bits.
    const QString rate = line.section(',', 0, 0);
    // "8N1" is taken apart by position into 8, N and 1; padding to three characters gives each
    // position something to read when the text is short.
    const QString frame = line.section(',', 1).leftJustified(3, ' ');

    QDialog dialog;
    dialog.setWindowTitle(QString::fromUtf8("Schnittstelle"));
    auto *form = new QFormLayout(&dialog);
    QStringList ports;
    for (int n = 1; n <= 8; ++n)
        ports << QString("COM%1").arg(n);
    auto *portBox = Choice(&dialog, ports, port);
    auto *rateBox = Choice(&dialog, {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"}, rate);
    auto *bitsBox = Choice(&dialog, {"7", "8"}, frame.mid(0, 1));
    auto *parityBox = Choice(&dialog, {"N", "E", "O"}, frame.mid(1, 1).toUpper());
    auto *stopBox = Choice(&dialog, {"1", "2"}, frame.mid(2, 1));
    form->addRow(QString::fromUtf8("Anschluss:"), portBox);
    form->addRow(QString::fromUtf8("Baudrate:"), rateBox);
    form->addRow(QString::fromUtf8("Datenbits:"), bitsBox);
    form->addRow(QString::fromUtf8("Parität:"), parityBox);
    form->addRow(QString::fromUtf8("Stoppbits:"), stopBox);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    // Rebuilds the form read above: 19200, 7, E and 1 become "19200,7E1".
    const QString settings = rateBox->currentText() + ',' + bitsBox->currentText() + parityBox->currentText() +
                             stopBox->currentText();
    profile.writeString(kSettingsSection, kPortEntry, portBox->currentText().toStdString());
    profile.writeString(kSettingsSection, kSettingsEntry, settings.toStdString());
    return 1;
}

} // namespace comline
