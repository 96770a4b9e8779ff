/*
 * Puts the data transfer page on screen and passes what the user does on to DataTransLogic.
 * Build() creates the widgets and their handlers, and Show() copies the logic's values and enabled
 * states back into them. A change to a field, check box or radio button goes to the logic first
 * and is then repainted by Show(), so the widgets never hold state of their own for long. The page
 * owns the Isdnport object and lends it to the logic and to the download dialog.
 */
#include "lcr/download/data_trans_dlg.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "lcr/core/lcr_trace.h"
#include "lcr/core/phone_set_interface.h"
#include "lcr/core/tarifload_doc.h"
#include "lcr/download/download_dlg.h"
#include "lcr/view/detail_page_table.h"
#include "lcr/view/item_data.h"
#include "lcr/view/page_controls.h"
#include "platform/text.h"
#include "remote/statview/shared_messages.h"
#include "ui/dialog_runner.h"

namespace lcr {

using namespace controls;

namespace {
// The document's strings are Windows-1252 bytes while Qt works in Unicode; these two convert at
// the border, so the logic never sees a QString.
QString FromBytes(const std::string &bytes) { return QString::fromStdString(platform::cp1252ToUtf8(bytes)); }
std::string ToBytes(const QString &text) { return platform::utf8ToCp1252Dropping(text.toStdString()); }
constexpr int kFrameReceive = 32774, kFrameSend = 32772;
} // namespace

CDataTransDlg::CDataTransDlg(const PageContext &context, const DownloadServices &services, QWidget *parent)
    : CDetailPageDlg(kTemplate, context, parent), m_services(services), m_pIsdnport(services.queryIsdnport()),
      m_window("CDataTransDlg", "", [this](const platform::Message &m) -> platform::LResult {
          // m_window is constructed before m_logic, so the pointer is tested in case a message
          // comes in between. The message id is asked of SharedMessages() at run time, which is
          // why this is a comparison and not a switch.
          if (m_logic && m.id == statview::SharedMessages().capiNotification)
              return m_logic->OnCapiNotify(m.wParam, m.lParam);
          return 0;
      }) {
    // The order matters: the logic needs the window's handle, the handlers made in Build() use
    // m_logic, and Show() needs both the widgets and the states that the logic's OnInitDialog()
    // works out. As m_logic is declared after m_pIsdnport, it is destroyed first and its raw port
    // pointer doesn't dangle.
    m_logic = std::make_unique<DataTransLogic>(context.document, m_pIsdnport.get(), m_window.handle());
    Build();
    m_logic->OnInitDialog();
    Show();
    OnInitDialog();
}

CDataTransDlg::~CDataTransDlg() = default;

void CDataTransDlg::Build() {
    auto *layout = new QVBoxLayout(this);
    auto *pabx = new QGroupBox(QStringLiteral("TK-Anlage"), this);
    auto *pabxGrid = new QGridLayout(pabx);
    pabxGrid->addWidget(Radio(pabx, IDC_VIA_CTI, QStringLiteral("Über die CTI-Verbindung")), 0, 0);
    pabxGrid->addWidget(Button(pabx, IDC_CONFIG_CTI, QStringLiteral("Einstellungen...")), 0, 1);
    pabxGrid->addWidget(Radio(pabx, IDC_VIA_SVC, QStringLiteral("Über den Fernwartungsdienst")), 1, 0);
    pabxGrid->addWidget(Button(pabx, IDC_CONFIG_SVC, QStringLiteral("Einstellungen...")), 1, 1);
    pabxGrid->addWidget(Button(pabx, IDC_CONFIG_V24, QStringLiteral("Serielle Schnittstelle...")), 2, 1);
    pabxGrid->addWidget(Button(pabx, IDC_READ, QStringLiteral("LCR-Daten lesen")), 3, 0);
    pabxGrid->addWidget(Button(pabx, IDC_SEND, QStringLiteral("LCR-Daten senden")), 3, 1);
    pabxGrid->addWidget(Check(pabx, IDC_PABX_DOWNLOAD, QStringLiteral("Daten beim Senden in der TK-Anlage speichern")), 4, 0, 1, 2);
    layout->addWidget(pabx);

    auto *isdn = new QGroupBox(QStringLiteral("LCR-Server über ISDN"), this);
    auto *form = new QFormLayout(isdn);
    form->addRow(Check(isdn, IDC_PABX_CONNECTED, QStringLiteral("Der PC hängt an der TK-Anlage")));
    form->addRow(Label(isdn, IDC_PREFIX_LABEL, QStringLiteral("Amtsholung:")), Edit(isdn, IDC_PREFIX, 4));
    form->addRow(Label(isdn, IDC_DT_ISDN_LABEL1, QStringLiteral("Eigene Rufnummer (MSN):")), Edit(isdn, IDC_MSN, 20));
    form->addRow(Label(isdn, IDC_DT_ISDN_LABEL2, QString()), Button(isdn, IDC_DOWNLOAD, QStringLiteral("LCR-Daten holen")));
    layout->addWidget(isdn);
    layout->addStretch();

    // Wraps a handler so that it does nothing while Show() is filling the widgets, and repaints
    // afterwards. Without the test, disabling the field that has the focus could emit
    // editingFinished in the middle of Show() and write a half-updated page back to the document.
    // The repaint also brings back values the logic has altered, such as a clipped prefix.
    auto guarded = [this](auto action) {
        return [this, action](auto &&...args) {
            if (!m_showing) {
                action(args...);
                Show();
            }
        };
    };
    connect(Find<QCheckBox>(this, IDC_PABX_CONNECTED), &QCheckBox::clicked, this,
            guarded([this](bool on) { m_logic->PabxConnectedClicked(on); }));
    // editingFinished comes on Return or when the focus leaves, so the document and the profile
    // are written once per edit and not at every keystroke.
    connect(Find<QLineEdit>(this, IDC_PREFIX), &QLineEdit::editingFinished, this,
            guarded([this] { m_logic->PrefixLeft(ToBytes(Find<QLineEdit>(this, IDC_PREFIX)->text())); }));
    connect(Find<QLineEdit>(this, IDC_MSN), &QLineEdit::editingFinished, this,
            guarded([this] { m_logic->MsnLeft(ToBytes(Find<QLineEdit>(this, IDC_MSN)->text())); }));
    connect(Find<QCheckBox>(this, IDC_PABX_DOWNLOAD), &QCheckBox::clicked, this,
            guarded([this](bool on) { m_logic->PabxDownloadClicked(on); }));
    connect(Find<QRadioButton>(this, IDC_VIA_CTI), &QRadioButton::clicked, this,
            guarded([this](bool) { m_logic->InterfaceClicked(kInterfaceCti); }));
    connect(Find<QRadioButton>(this, IDC_VIA_SVC), &QRadioButton::clicked, this,
            guarded([this](bool) { m_logic->InterfaceClicked(kInterfaceSvc); }));
    // The copy "word = word" is needed because a structured binding can't be captured by name
    // before C++20. These handlers are not guarded and don't repaint the page.
    for (auto [id, word] : {std::pair{IDC_CONFIG_CTI, kInterfaceCti}, {IDC_CONFIG_SVC, kInterfaceSvc},
                            {IDC_CONFIG_V24, kInterfaceV24}})
        connect(Find<QPushButton>(this, id), &QPushButton::clicked, this,
                [this, word = word] { m_logic->ConfigClicked(word); });
    connect(Find<QPushButton>(this, IDC_READ), &QPushButton::clicked, this,
            [this] { m_services.frameCommand(kFrameReceive); });
    connect(Find<QPushButton>(this, IDC_SEND), &QPushButton::clicked, this,
            [this] { m_services.frameCommand(kFrameSend); });
    // The key mode is taken at the moment of the click; services may supply its own source for it,
    // otherwise KeyModeNow() decides.
    connect(Find<QPushButton>(this, IDC_DOWNLOAD), &QPushButton::clicked, this,
            [this] { OnDownload(m_services.keyMode ? m_services.keyMode() : KeyModeNow()); });
}

void CDataTransDlg::OnDownload(int keyMode) {
    Trace(1, "CDataTransDlg::OnDownload()");
    // The dialog lives on the stack and borrows the page's port, so Run() has to be finished with
    // it before this method returns.
    CDownloadDlg dialog(Document(), m_pIsdnport.get(), keyMode, m_services, this);
    Context().dialogs.Run(dialog);
}

void CDataTransDlg::OnUpdate(std::uint32_t hint) {
    Trace(1, "CDataTransDlg::OnUpdate " + std::to_string(hint));
    // The hint is only traced: whatever changed, the connection values are read again. Load()
    // leaves the interface states found by OnInitDialog() as they are.
    m_logic->Load();
    Show();
}

void CDataTransDlg::Show() {
    m_showing = true;
    const DataTransLogic &l = *m_logic;
    Find<QCheckBox>(this, IDC_PABX_CONNECTED)->setChecked(l.pabxConnected);
    Find<QLineEdit>(this, IDC_PREFIX)->setText(FromBytes(l.prefix));
    Find<QLineEdit>(this, IDC_MSN)->setText(FromBytes(l.msn));
    Find<QCheckBox>(this, IDC_PABX_DOWNLOAD)->setChecked(l.pabxDownload);
    // 0 means that there is no choice to show, and the radio buttons are then left untouched.
    if (const int radio = l.CheckedInterfaceRadio())
        Find<QRadioButton>(this, radio)->setChecked(true);
    const std::uint32_t features = Document().Environment().features;
    Find(this, IDC_VIA_CTI)->setVisible(features & kInterfaceCti);
    Find(this, IDC_CONFIG_CTI)->setVisible(features & kInterfaceCti);
    Find(this, IDC_VIA_SVC)->setVisible(features & kInterfaceSvc);
    Find(this, IDC_CONFIG_SVC)->setVisible(features & kInterfaceSvc);
    // One button serves both serial variants, so either feature bit is enough to show it.
    Find(this, IDC_CONFIG_V24)->setVisible(features & (kInterfaceV24 | kInterfacePortV24));
    // The read, send and PABX-download controls are not in this list because the logic never
    // disables them.
    for (int id : {IDC_VIA_CTI, IDC_VIA_SVC, IDC_CONFIG_CTI, IDC_CONFIG_SVC, IDC_CONFIG_V24, IDC_PABX_CONNECTED,
                   IDC_PREFIX, IDC_PREFIX_LABEL, IDC_MSN, IDC_DT_ISDN_LABEL1, IDC_DT_ISDN_LABEL2, IDC_DOWNLOAD})
        Find(this, id)->setEnabled(l.Enabled(id));
    m_showing = false;
}

void RegisterDataTransferPage(DetailPageTable &table, const DownloadServices &services) {
    // The table keeps a reference to services, and so does the page it creates; services must
    // outlive both.
    table.Register(kPageDataTransfer, [&services](const PageContext &context, QWidget *parent) {
        return std::make_unique<CDataTransDlg>(context, services, parent);
    });
}

} // namespace lcr
