/*
 * Builds the first-download form in code and ties its widgets to InitDownloadLogic, which holds
 * the values and decides what is enabled and what OK does. The constructor obtains an Isdnport
 * object, creates the widgets, lets the logic initialise itself and copies its state out with
 * Show(). Clicks go straight to the logic, while the text fields are read back in accept(). For
 * the ISDN way accept() runs a CDownloadDlg on the same Isdnport object, and the form closes with
 * the logic's result, 1 for success.
 */
#include "lcr/download/init_download_dlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QStyle>
#include <QVBoxLayout>

#include "lcr/core/phone_set_interface.h"
#include "lcr/core/tarifload_doc.h"
#include "lcr/download/connection_dlg.h"
#include "lcr/download/data_trans_logic.h"
#include "lcr/download/download_dlg.h"
#include "lcr/settings/settings_dlg.h"
#include "lcr/view/page_controls.h"
#include "platform/text.h"
#include "remote/statview/shared_messages.h"
#include "ui/dialog_runner.h"

namespace lcr {

using namespace controls;

// The members are set up in declaration order: the Isdnport object, then the message target, then
// the logic that uses both. Destruction runs the other way, so the object is released after its
// users are gone. The document, the services and the dialog runner are held by reference and must
// outlive the dialog.
CInitDownloadDlg::CInitDownloadDlg(CTarifloadDoc &doc, const DownloadServices &services, ui::DialogRunner &dialogs,
                                   QWidget *parent)
    : QDialog(parent), m_doc(doc), m_services(services), m_dialogs(dialogs), m_pIsdnport(services.queryIsdnport()),
      m_window("CInitDownloadDlg", "", [this](const platform::Message &m) -> platform::LResult {
          // A call from outside is ignored while the dialog is open.
          if (m_pIsdnport && m.id == statview::SharedMessages().capiNotification &&
              remote::CapiEventOf(m.wParam) == remote::CapiEvent::IncomingCall)
              m_pIsdnport->AnswerConnect(static_cast<remote::ConnectionId>(m.lParam), 1, 0, 0, nullptr, 2);
          // Every message is answered with 1, whether or not it was an incoming call.
          return 1;
      }) {
    setObjectName("CInitDownloadDlg");
    setWindowTitle(QStringLiteral("Erste LCR-Daten"));
    m_logic = std::make_unique<InitDownloadLogic>(doc, m_pIsdnport.get(), m_window.handle());
    // The order matters: the handlers connected in Build() use m_logic, OnInitDialog() fills in
    // the state, and Show() needs both that state and the finished widgets.
    Build();
    m_logic->OnInitDialog();
    Show();
}

CInitDownloadDlg::~CInitDownloadDlg() = default;

// Widgets get control numbers instead of members of their own; Show(), accept() and the logic's
// enable map refer to them by these numbers.
void CInitDownloadDlg::Build() {
    auto *layout = new QVBoxLayout(this);
    auto *top = new QGridLayout;
    auto *warning = Label(this, IDC_INIT_WARNING);
    warning->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    top->addWidget(warning, 0, 0, 2, 1);
    top->addWidget(new QLabel(QStringLiteral("Es sind noch keine LCR-Daten vorhanden.\nWoher sollen sie kommen?"), this), 0, 1);
    layout->addLayout(top);
    auto *grid = new QGridLayout;
    grid->addWidget(Radio(this, IDC_VIA_ISDN, QStringLiteral("Vom LCR-Server über ISDN holen")), 0, 0);
    grid->addWidget(Button(this, IDC_INIT_CONNECTION, QStringLiteral("Verbindung...")), 0, 1);
    grid->addWidget(Radio(this, IDC_VIA_CTI, QStringLiteral("Die TK-Anlage über die CTI-Verbindung holen lassen")), 1, 0);
    grid->addWidget(Button(this, IDC_CONFIG_CTI, QStringLiteral("Einstellungen...")), 1, 1);
    grid->addWidget(Radio(this, IDC_VIA_SVC, QStringLiteral("Die TK-Anlage über den Fernwartungsdienst holen lassen")), 2, 0);
    grid->addWidget(Button(this, IDC_CONFIG_SVC, QStringLiteral("Einstellungen...")), 2, 1);
    layout->addLayout(grid);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Datendienst:"), Label(this, IDC_INIT_SERVICE_NAME, QString::fromStdString(ServiceName(m_doc))));
    // The 40 here and the 4 and 20 below are the lengths to which OnOk() cuts the same strings, so
    // change them together.
    form->addRow(QStringLiteral("Rufnummer des LCR-Servers:"), Edit(this, IDC_INIT_SERVER_NUMBER, 40));
    form->addRow(Check(this, IDC_PABX_CONNECTED, QStringLiteral("Der PC hängt an der TK-Anlage")));
    form->addRow(Label(this, IDC_PREFIX_LABEL, QStringLiteral("Amtsholung:")), Edit(this, IDC_PREFIX, 4));
    form->addRow(Label(this, IDC_INIT_MSN_LABEL, QStringLiteral("Eigene Rufnummer (MSN):")), Edit(this, IDC_MSN, 20));
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(this);
    // OK gets its number so that Show() can disable it when the logic finds no way to fetch the
    // data.
    Named(buttons->addButton(QDialogButtonBox::Ok), IDC_INIT_OK);
    buttons->addButton(QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // clicked comes from the user's action and not from setChecked(), so Show() can set a button
    // without calling back into the logic. Each handler captures its own control number by value.
    for (int radio : {IDC_VIA_ISDN, IDC_VIA_CTI, IDC_VIA_SVC})
        connect(Find<QRadioButton>(this, radio), &QRadioButton::clicked, this, [this, radio] { m_logic->RadioClicked(radio); });
    connect(Find<QCheckBox>(this, IDC_PABX_CONNECTED), &QCheckBox::clicked, this, [this](bool on) {
        m_logic->PabxConnectedClicked(on);
        Show();
    });
    connect(Find<QPushButton>(this, IDC_CONFIG_CTI), &QPushButton::clicked, this, [this] { m_logic->ConfigClicked(kInterfaceCti); });
    connect(Find<QPushButton>(this, IDC_CONFIG_SVC), &QPushButton::clicked, this, [this] { m_logic->ConfigClicked(kInterfaceSvc); });
    connect(Find<QPushButton>(this, IDC_INIT_CONNECTION), &QPushButton::clicked, this, [this] {
        CConnectionDlg dialog(m_logic->connection, this);
        // The logic takes over the edited data only after Accepted; Show() then brings it into
        // this form's fields.
        if (m_dialogs.Run(dialog) == QDialog::Accepted) {
            m_logic->connection = dialog.Data();
            Show();
        }
    });
}

void CInitDownloadDlg::Show() {
    const InitDownloadLogic &l = *m_logic;
    // The logic and the document hold Windows-1252 bytes, so text is converted on the way to Qt
    // here and back again in accept().
    Find<QLineEdit>(this, IDC_INIT_SERVER_NUMBER)->setText(QString::fromStdString(platform::cp1252ToUtf8(l.serverNumber)));
    Find<QCheckBox>(this, IDC_PABX_CONNECTED)->setChecked(l.connection.pabxConnected);
    Find<QLineEdit>(this, IDC_PREFIX)->setText(QString::fromStdString(platform::cp1252ToUtf8(l.connection.prefix)));
    Find<QLineEdit>(this, IDC_MSN)->setText(QString::fromStdString(platform::cp1252ToUtf8(l.connection.msn)));
    // 0 means that the logic found no way to preselect, and then no button is touched.
    if (l.checkedRadio)
        Find<QRadioButton>(this, l.checkedRadio)->setChecked(true);
    // Visibility follows the feature bits, enabling follows the logic: a way without its bit is
    // hidden, while one that has the bit but is not usable stays visible and greyed.
    const std::uint32_t features = m_doc.Environment().features;
    for (int id : {IDC_VIA_CTI, IDC_CONFIG_CTI})
        Find(this, id)->setVisible(features & kInterfaceCti);
    for (int id : {IDC_VIA_SVC, IDC_CONFIG_SVC})
        Find(this, id)->setVisible(features & kInterfaceSvc);
    // The server number field is not in this list and so stays editable, as OnOk() stores it for
    // each of the ways.
    for (int id : std::initializer_list<int>{IDC_VIA_ISDN, IDC_INIT_CONNECTION, IDC_INIT_MSN_LABEL, IDC_MSN, IDC_PABX_CONNECTED, IDC_PREFIX_LABEL,
                   IDC_PREFIX, IDC_VIA_CTI, IDC_CONFIG_CTI, IDC_VIA_SVC, IDC_CONFIG_SVC, IDC_INIT_OK})
        Find(this, id)->setEnabled(l.Enabled(id));
}

// Does not call QDialog::accept(), because OK can also end in failure: the dialog closes with the
// logic's 1 or 2. The check box and the radio buttons need no reading here, since their click
// handlers have already told the logic.
void CInitDownloadDlg::accept() {
    m_logic->serverNumber = platform::utf8ToCp1252Dropping(Find<QLineEdit>(this, IDC_INIT_SERVER_NUMBER)->text().toStdString());
    m_logic->connection.prefix = platform::utf8ToCp1252Dropping(Find<QLineEdit>(this, IDC_PREFIX)->text().toStdString());
    m_logic->connection.msn = platform::utf8ToCp1252Dropping(Find<QLineEdit>(this, IDC_MSN)->text().toStdString());
    // Called back only when the ISDN way is chosen. The download dialog borrows the Isdnport
    // object, which this dialog keeps owning, and any result but 1, a cancel included, becomes 2.
    const int result = m_logic->OnOk([this] {
        CDownloadDlg dialog(m_doc, m_pIsdnport.get(), kKeyModeNormal, m_services, this);
        return m_dialogs.Run(dialog) == 1 ? 1 : 2;
    });
    done(result);
}

// Both the logic's 2 and the 0 of a cancelled QDialog count as false.
bool RunFirstDownload(CTarifloadDoc &doc, const DownloadServices &services, ui::DialogRunner &dialogs, QWidget *parent) {
    CInitDownloadDlg dialog(doc, services, dialogs, parent);
    return dialogs.Run(dialog) == 1;
}

} // namespace lcr
