/*
 * Builds a small information box with one version line and an OK button that closes it; the
 * widgets have the box as their parent, so Qt deletes them with it.
 */
#include "download/serialflash/about_dlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace serialflash {

CAboutDlg::CAboutDlg(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Info über ISDN-Telefonanlagen Download (V.24)"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("ISDN-Telefonanlagen Download (V.24), Version 2.30"), this));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

} // namespace serialflash
