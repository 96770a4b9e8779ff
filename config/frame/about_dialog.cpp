/*
 * Builds the whole About dialog in its constructor, from the application's name and its edition
 * settings. The OK button ends it through QDialog::accept.
 */
#include "config/frame/about_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "config/app/ck97n_app.h"

namespace {

// The first set flag wins, so an edition with both m_fEditionCfg and m_fEditionLcr is named
// "Konfiguration". With none of the four set the name is "Rufnummern"; m_fEditionAws is not asked.
QString EditionName(const EditionSettings &e) {
    if (e.m_fEditionCfg)
        return QStringLiteral("Konfiguration");
    if (e.m_fEditionDialName)
        return QStringLiteral("Telefonbuch");
    if (e.m_fEditionLcr)
        return QStringLiteral("Call by Call");
    if (e.m_fEditionDialInd)
        return QStringLiteral("Kurzwahl");
    return QStringLiteral("Rufnummern");
}

} // namespace

CDlg_About::CDlg_About(const CK97nApp &app, QWidget *parent) : QDialog(parent) {
    const QString name = QString::fromStdString(app.ApplicationName());
    setWindowTitle(QStringLiteral("Info über ") + name);
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(name + QStringLiteral(" ") + EditionName(app.Edition()), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    // The number holds major times 100 plus minor, and the minor part is padded to two digits: 305
    // shows as "Version 3.05".
    layout->addWidget(new QLabel(QStringLiteral("Version %1.%2").arg(app.Edition().m_iVersion / 100).arg(app.Edition().m_iVersion % 100, 2, 10, QChar(u'0')), this));
    layout->addWidget(new QLabel(QStringLiteral("Dravo Kommunikationstechnik"), this));
    layout->addWidget(new QLabel(QStringLiteral("Programm zur Pflege der TK-Anlage"), this));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}
