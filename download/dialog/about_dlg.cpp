/*
 * Builds a dialog with the caption as its title, the text in a label and an OK button that closes
 * it as accepted. The dialog owns its widgets.
 */
#include "download/dialog/about_dlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace download {

CAboutDlg::CAboutDlg(const QString &caption, const QString &text, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(caption);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(text, this));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

} // namespace download
