/*
 * Shows a ConnectionData in a form and gives back what the user left there. The constructor fills
 * the fields from Windows-1252 strings by way of UTF-8, and Data() takes the opposite path.
 * Nothing is stored here: the caller has to read Data() after the dialog is accepted.
 */
#include "lcr/download/connection_dlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>

#include "lcr/download/data_trans_logic.h"
#include "lcr/view/page_controls.h"
#include "platform/text.h"

namespace lcr {

using namespace controls;

CConnectionDlg::CConnectionDlg(const ConnectionData &data, QWidget *parent) : QDialog(parent) {
    setObjectName("CConnectionDlg");
    setWindowTitle(QStringLiteral("Verbindung"));
    auto *form = new QFormLayout(this);
    m_connected = Check(this, IDC_PABX_CONNECTED, QStringLiteral("Der PC hängt an der TK-Anlage"));
    m_prefix = Edit(this, IDC_PREFIX, 4);
    m_msn = Edit(this, IDC_MSN, 20);
    form->addRow(m_connected);
    form->addRow(Label(this, IDC_PREFIX_LABEL, QStringLiteral("Amtsholung:")), m_prefix);
    form->addRow(QStringLiteral("Eigene Rufnummer (MSN):"), m_msn);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_connected->setChecked(data.pabxConnected);
    m_prefix->setText(QString::fromStdString(platform::cp1252ToUtf8(data.prefix)));
    m_msn->setText(QString::fromStdString(platform::cp1252ToUtf8(data.msn)));
    connect(m_connected, &QCheckBox::toggled, this, [this] { EnablePrefix(); });
    // toggled fires only on a change and was connected after setChecked above, so the first
    // enabled state has to be set by hand.
    EnablePrefix();
}

void CConnectionDlg::EnablePrefix() {
    m_prefix->setEnabled(m_connected->isChecked());
    Find(this, IDC_PREFIX_LABEL)->setEnabled(m_connected->isChecked());
}

ConnectionData CConnectionDlg::Data() const {
    // Disabling the prefix field doesn't empty it, so a prefix is returned even when pabxConnected
    // is false.
    return {m_connected->isChecked(), platform::utf8ToCp1252Dropping(m_prefix->text().toStdString()),
            platform::utf8ToCp1252Dropping(m_msn->text().toStdString())};
}

} // namespace lcr
