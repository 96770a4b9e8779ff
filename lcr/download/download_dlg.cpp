/*
 * Passes events and display calls between Qt widgets and DownloadCore. The first show, the Retry
 * button, a cancel and the messages of m_window go into the core; the core answers through the
 * DownloadView overrides, which set the label, the bars, the timer and the dialog's result. The
 * core is created last in the constructor because it needs the window handle and uses the dialog
 * as its view. Two free functions turn the held modifier keys into a key mode.
 */
#include "lcr/download/download_dlg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "lcr/core/tarifload_doc.h"
#include "lcr/core/tlangde_texts.h"
#include "lcr/view/page_controls.h"
#include "remote/statview/shared_messages.h"

namespace lcr {

int KeyModeOf(bool control, bool alt, bool shift) {
    int mode = kKeyModeNormal;
    if (control && alt)
        mode = kKeyModeReadFile;
    // With all three keys held both tests pass and this one decides, giving kKeyModeSaveFile;
    // without Ctrl the mode stays normal.
    if (control && shift)
        mode = kKeyModeSaveFile;
    return mode;
}

int KeyModeNow() {
    // Asks the window system for the keys held at this moment; keyboardModifiers() would give the
    // state as of the last event Qt handled.
    const Qt::KeyboardModifiers keys = QApplication::queryKeyboardModifiers();
    return KeyModeOf(keys & Qt::ControlModifier, keys & Qt::AltModifier, keys & Qt::ShiftModifier);
}

CDownloadDlg::CDownloadDlg(CTarifloadDoc &doc, remote::CIsdnportWnd *port, int keyMode,
                           const DownloadServices &services, QWidget *parent)
    : QDialog(parent), m_services(services),
      m_window("CDownloadDlg", "", [this](const platform::Message &m) { return OnMessage(m); }) {
    setObjectName("CDownloadDlg");
    setWindowTitle(QStringLiteral("LCR-Daten vom LCR-Server holen"));
    auto *layout = new QVBoxLayout(this);
    m_animation = controls::Named(new QProgressBar(this), 1069);
    m_animation->setTextVisible(false);
    // A range of 0 to 1 is a still bar; PlayAnimation() sets the maximum to 0, which Qt shows as
    // busy.
    m_animation->setRange(0, 1);
    layout->addWidget(m_animation);
    m_status = controls::Label(this, 1009);
    m_status->setMinimumWidth(320);
    layout->addWidget(m_status);
    m_progress = controls::Named(new QProgressBar(this), 1008);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    layout->addWidget(m_progress);
    auto *buttons = new QHBoxLayout;
    m_retry = controls::Button(this, 3, QStringLiteral("Wiederholen"));
    m_retry->hide();
    auto *cancel = controls::Button(this, 2, QStringLiteral("Abbrechen"));
    buttons->addStretch();
    buttons->addWidget(m_retry);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // m_core is still null at this point; the lambda reads it only at the click.
    connect(m_retry, &QPushButton::clicked, this, [this] { m_core->OnRetry(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    const platform::StringTable &texts = doc.Environment().texts ? *doc.Environment().texts : TlangdeTable();
    const platform::Clock &clock = doc.Environment().clock ? *doc.Environment().clock : platform::SystemClock::instance();
    m_core = std::make_unique<DownloadCore>(doc, port, m_window.handle(), keyMode, texts, clock, *this);
}

CDownloadDlg::~CDownloadDlg() {
    // Stopped while m_core still exists: members are destroyed in reverse order, so the core goes
    // before m_window, whose ticks call it.
    m_window.killTimer(kTimerId);
}

void CDownloadDlg::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Qt sends a show event at each showing, so the flag keeps the core from being started a
    // second time.
    if (!m_started) {
        m_started = true;
        m_core->OnInitDialog();
    }
}

void CDownloadDlg::reject() {
    // Escape and the window's close button arrive here too, so the core learns of those cancels as
    // well, before the dialog closes.
    m_core->OnCancel();
    QDialog::reject();
}

platform::LResult CDownloadDlg::OnMessage(const platform::Message &message) {
    if (message.id == statview::SharedMessages().capiNotification)
        return m_core->OnCapiNotify(message.wParam, message.lParam);
    if (message.id == platform::kMsgTimer && message.wParam == kTimerId)
        m_core->OnTimer();
    return 0;
}

void CDownloadDlg::SetStatusText(const std::string &utf8) { m_status->setText(QString::fromStdString(utf8)); }
void CDownloadDlg::SetProgress(int percent) { m_progress->setValue(percent); }
void CDownloadDlg::ShowRetry(bool shown) { m_retry->setVisible(shown); }
// A busy bar stands in for the animation.
void CDownloadDlg::PlayAnimation(bool playing) { m_animation->setRange(0, playing ? 0 : 1); }
void CDownloadDlg::StartTimer(int intervalMs) { m_window.setTimer(kTimerId, intervalMs); }
void CDownloadDlg::StopTimer() { m_window.killTimer(kTimerId); }
void CDownloadDlg::SetStatusIcon(int iconId) { m_services.statusIcon(iconId); }
// Uses done() and not reject(), so an end decided by the core does not come back to it as
// OnCancel().
void CDownloadDlg::EndDialog(int result) { done(result); }

} // namespace lcr
