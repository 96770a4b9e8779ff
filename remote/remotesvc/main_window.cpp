/*
 * Builds the manager's windows and carries out what CMainDialog asks for through ManagerView. User
 * actions go the other way: settings requests are posted as service notifications to the window of
 * the selected row, and exit requests go to the onExit callback. The state window's show setting
 * is shared between the settings, the check box and the state window, and the methods here keep
 * the three in step. The tray icon is optional, so code that uses it tests the pointer first.
 */
#include "remote/remotesvc/main_window.h"

#include "platform/messaging.h"
#include "remote/include/service_notification.h"
#include "remote/remotesvc/call_in_widget.h"
#include "remote/remotesvc/icons.h"
#include "remote/remotesvc/property_dialog.h"
#include "remote/remotesvc/remotesvc_about.h"
#include "remote/remotesvc/rsres_ids.h"
#include "remote/remotesvc/state_list.h"
#include "remote/statview/shared_messages.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

namespace remotesvc {
namespace {

QString Q(const std::string &text) { return QString::fromStdString(text); }

} // namespace

// The pointers in setUp default to null but are dereferenced at once, so texts, settings, prompter
// and clock must all be set. References to them are kept, so they must outlive the window.
CMainWindow::CMainWindow(const WindowsSetUp &setUp)
    : m_texts(*setUp.texts), m_settings(*setUp.settings), m_prompter(*setUp.prompter), m_clock(*setUp.clock)
{
    const QString title = Q(m_texts.text(kStrTitle)) + " [" + Q(m_texts.text(kStrVersionTag)) + "]";
    setWindowTitle(title);
    setWindowIcon(IconOf(kIconConnected));
    auto *layout = new QVBoxLayout(this);
    m_services = new CServiceList(m_texts.text(kStrServiceHeader), this);
    layout->addWidget(m_services);
    auto *buttons = new QHBoxLayout;
    m_settingsButton = new QPushButton(QStringLiteral("Einstellungen..."), this);
    // Nothing is selected yet; the selectionChanged handler below enables the button once a row
    // is.
    m_settingsButton->setEnabled(false);
    auto *exit = new QPushButton(QStringLiteral("Beenden"), this);
    m_showBox = new QCheckBox(QStringLiteral("Statusfenster"), this);
    // Three states for the three show settings: unchecked is Never, checked is Always and
    // partially checked is WhileRows.
    m_showBox->setTristate(true);
    buttons->addWidget(m_showBox);
    buttons->addStretch();
    buttons->addWidget(m_settingsButton);
    buttons->addWidget(exit);
    layout->addLayout(buttons);
    resize(360, 240);

    m_state = new CStateDialog(title + " - " + Q(m_texts.text(kStrStateTitle)), m_settings.show, this);
    std::vector<std::string> headers;
    // The five column headers have consecutive string ids, starting at kStrFirstStateHeader.
    for (unsigned id = kStrFirstStateHeader; id < kStrFirstStateHeader + 5; ++id)
        headers.push_back(m_texts.text(id));
    m_state->List().SetUp(headers, m_settings.stateColumns);
    // When the user closes the state window, the box is set again from the show setting.
    m_state->onClosedByUser = [this] { UpdateShowBox(); };
    UpdateShowBox();

    m_menu = new QMenu(this);
    m_menu->addAction(QStringLiteral("Anzeigen"), this, [this] { OnTrayDoubleClick(); });
    m_menu->addAction(Q(m_texts.text(kStrTitle)) + " - " + Q(m_texts.text(kStrStateTitle)), this,
                      [this] { OnTrayClick(); });
    if (!m_texts.text(kStrAbout).empty()) {
        m_menu->addSeparator();
        m_menu->addAction(Q(m_texts.text(kStrAbout)), this, [this] { ShowAbout(); });
    }
    m_menu->addSeparator();
    m_menu->addAction(QStringLiteral("Beenden"), this, [this] {
        if (onExit)
            onExit();
    });

    if (setUp.trayAvailable) {
        // Has no Qt parent and is owned by the unique_ptr alone. As a member it is destroyed
        // before the base class deletes the child widgets, so it goes before the menu it refers
        // to.
        m_tray = std::make_unique<QSystemTrayIcon>();
        m_tray->setContextMenu(m_menu);
        connect(m_tray.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger)
                OnTrayClick();
            else if (reason == QSystemTrayIcon::DoubleClick)
                OnTrayDoubleClick();
        });
        m_tray->show();
    }

    connect(m_settingsButton, &QPushButton::clicked, this, [this] { OnSettings(); });
    connect(m_services, &QTreeView::doubleClicked, this, [this] { OnSettings(); });
    connect(m_services->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { m_settingsButton->setEnabled(m_services->SelectedRow() >= 0); });
    connect(exit, &QPushButton::clicked, this, [this] {
        if (onExit)
            onExit();
    });
    connect(m_showBox, &QCheckBox::stateChanged, this, [this] { OnStatWindow(); });
}

CMainWindow::~CMainWindow() = default;

// Signals are blocked because setCheckState would otherwise run OnStatWindow, which writes the
// setting back and applies it again.
void CMainWindow::UpdateShowBox()
{
    const QSignalBlocker block(m_showBox);
    m_showBox->setCheckState(m_settings.show == StateWindowShow::Never    ? Qt::Unchecked
                             : m_settings.show == StateWindowShow::Always ? Qt::Checked
                                                                          : Qt::PartiallyChecked);
}

// The reverse of UpdateShowBox: takes the user's choice into the settings, then lets the state
// window act on it.
void CMainWindow::OnStatWindow()
{
    const auto state = m_showBox->checkState();
    m_settings.show = state == Qt::Unchecked ? StateWindowShow::Never
                      : state == Qt::Checked ? StateWindowShow::Always
                                             : StateWindowShow::WhileRows;
    m_state->Apply();
}

// Serves both the button and a double click in the list. Without a selected row there is no window
// to address, so nothing happens.
void CMainWindow::OnSettings()
{
    const int row = m_services->SelectedRow();
    if (row < 0)
        return;
    // Posted, not sent, so the click handler returns before the receiver opens its dialog. The row
    // travels as lParam.
    platform::postMessage(m_services->RowWindow(row), statview::SharedMessages().zynServiceNotification,
                          remote::MakeSvcCommand(remote::SVC_CONFIGDLG), row);
}

// Only brings a visible state window to the front. A hidden one stays hidden, since its visibility
// follows the show setting.
void CMainWindow::OnTrayClick()
{
    if (m_state->isVisible()) {
        m_state->raise();
        m_state->activateWindow();
    }
}

// showNormal brings the window back both from hidden and from minimised, the two states closeEvent
// leaves it in.
void CMainWindow::OnTrayDoubleClick()
{
    showNormal();
    raise();
    activateWindow();
}

void CMainWindow::ShowAbout()
{
    auto box = MakeRemotesvcAboutBox(m_texts, this);
    box->exec();
}

void CMainWindow::ShowTrayIcon(int icon, unsigned tipText)
{
    // Recorded even without a tray, so ShownTrayIcon reports the state either way.
    m_shownIcon = icon;
    if (m_tray) {
        m_tray->setIcon(IconOf(icon));
        // Tooltips are cut to 63 characters; a text of 80 loses its last 17.
        m_tray->setToolTip(Q(m_texts.text(tipText)).left(63));
    }
}

// Blocks in a nested event loop until the widget ends, so other messages are handled meanwhile. A
// hidden main window isn't used as parent; the widget then stands on its own.
void CMainWindow::RunCallIn(CCallInDlg &dialog)
{
    CCallInWidget widget(dialog, Q(m_texts.text(kStrTitle)), m_clock, isVisible() ? this : nullptr);
    // Tested again after the widget is built, because exec would open a window for a dialog that
    // already has its result.
    if (dialog.result() == CCallInDlg::Result::Open)
        widget.exec();
}

bool CMainWindow::RunPreferences(Preferences &preferences)
{
    CPropertyDialog dialog(preferences);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Changed only after OK, so cancelling leaves the caller's preferences as they were. The
    // number list is stored right away, while the two switches are stored by WriteSettings.
    preferences = dialog.Result();
    auto profile = MarvikProfile();
    WriteCalledNumbers(profile, preferences.calledNumbers);
    return true;
}

void CMainWindow::Tell(unsigned text) { m_prompter.Tell(m_texts.text(text), ui::Severity::Error); }

// Any answer other than Yes keeps the program running.
bool CMainWindow::AskExit()
{
    return m_prompter.Ask(m_texts.text(kStrExitQuestion), ui::Buttons::YesNo, ui::Severity::Error,
                          m_texts.text(kStrTitle)) == ui::Answer::Yes;
}

// The close is refused in every case, so leaving the program goes through onExit and not through
// the window's close button.
void CMainWindow::closeEvent(QCloseEvent *event)
{
    // The program keeps running in the tray, or minimised where there is none.
    event->ignore();
    if (m_tray)
        hide();
    else
        showMinimized();
}

void CMainWindow::contextMenuEvent(QContextMenuEvent *event) { m_menu->exec(event->globalPos()); }

} // namespace remotesvc
