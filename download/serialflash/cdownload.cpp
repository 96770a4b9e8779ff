/*
 * Runs the main window of the download and links the port, the image file and the protocol in
 * m_core. The constructor builds the widgets, reads the profile and resets to idle. LoadSoftware
 * then reads an image, converts it, opens the port and has m_core ask for the version. From there
 * onMessage hands port and timer messages to m_core, which was given this window to work through.
 * Failures and closing lead back to idle through ResetValuesAndDialog, which also closes the port.
 */
#include "download/serialflash/cdownload.h"

#include <QAction>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <filesystem>

#include "download/dialog/about_dlg.h"
#include "download/dialog/debug_area.h"
#include "download/image/image_file.h"
#include "download/serialflash/download_password.h"
#include "download/serialflash/serialflash_texts.h"
#include "platform/files.h"
#include "platform/messaging.h"
#include "ui/file_chooser.h"
#include "ui/prompter.h"

namespace serialflash {

namespace {

constexpr const char *kDialogCaption = "ISDN-Telefonanlagen Download (V.24)";
constexpr int kComItems = 10;
// The rate items as the menu lists them, with the index of their handler.
constexpr std::pair<const char *, int> kRateMenu[] = {{"&1\t57600", 5}, {"&2\t56000", 4}, {"&3\t38400", 3},
                                                      {"&4\t19200", 2}, {"&5\t14400", 1}, {"&6\t9600", 0}};

QString Q(const std::string &utf8) { return QString::fromStdString(utf8); }
std::string Text(unsigned id) { return Texts().text(id); }

} // namespace

// A null port makes the window create its own CSio. BuildWindow has to run first, because
// ReadSettings and the reset write to its labels and menu items without a null check. A preset
// image is loaded from a zero timer, so LoadSoftware runs from the event loop and not inside the
// constructor.
CDownload::CDownload(const CDownloadApp &app, platform::AppProfile &profile, ui::Prompter &prompter,
                     ui::FileChooser &chooser, std::unique_ptr<CSio> port)
    : QDialog(nullptr), MessageTarget("CDownload", kDialogCaption), m_app(app), m_profile(profile),
      m_prompter(prompter), m_chooser(chooser), m_port(port ? std::move(port) : std::make_unique<CSio>()),
      m_sio(*m_port), m_binaryImage(chooser), m_core(*this, m_binaryImage, m_textImage)
{
    BuildWindow();
    m_core.SetDebug(app.debug);
    m_core.SetBinaryMode(app.binary);
    ReadSettings();
    ResetValuesAndDialog();
    if (!m_app.imageFile.empty())
        QTimer::singleShot(0, this, [this] { LoadSoftware(); });
}

CDownload::~CDownload()
{
    // The timer and the reader thread are stopped while the members still exist, as both lead to
    // messages for this window.
    m_core.StopTimer();
    m_sio.Close();
}

void CDownload::BuildWindow()
{
    setWindowTitle(kDialogCaption);
    auto *layout = new QVBoxLayout(this);
    auto *menuBar = new QMenuBar(this);
    layout->setMenuBar(menuBar);

    QMenu *file = menuBar->addMenu(QStringLiteral("&Datei"));
    m_openAction = file->addAction(QStringLiteral("Ö&ffnen...\tStrg+O"), this, [this] { OnDateiOpen(); });
    m_openAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    QMenu *port = menuBar->addMenu(QStringLiteral("&Port"));
    QMenu *number = port->addMenu(QStringLiteral("&Nummer"));
    for (int n = 1; n <= kComItems; ++n) {
        QAction *item = number->addAction(n <= 4 ? QStringLiteral("Com &%1").arg(n) : QStringLiteral("Com %1").arg(n),
                                          this, [this, n] { SwitchPortAndMenu(n); });
        item->setCheckable(true);
        // Items 5 to 10 are hidden but stay in the list, so a port number from the profile can
        // index them.
        item->setVisible(n <= 4);
        m_comActions.push_back(item);
    }
    QMenu *rates = port->addMenu(QStringLiteral("&Geschwindigkeit der Datenübertragung"));
    // Sized beforehand because the menu runs from the fastest rate down while the slots follow the
    // handler index: the first entry, 57600, goes into slot 5.
    m_rateActions.resize(6);
    for (auto [label, index] : kRateMenu) {
        QAction *item = rates->addAction(QString::fromUtf8(label), this, [this, index = index] { OnDatenTransRate(index); });
        item->setCheckable(true);
        m_rateActions[static_cast<std::size_t>(index)] = item;
    }
    QMenu *info = menuBar->addMenu(QStringLiteral("&Info"));
    info->addAction(QStringLiteral("&Info über Download (V.24)..."), this, [this] {
        download::CAboutDlg(QStringLiteral("Info über ISDN-Telefonanlagen Download (V.24)"),
                            QStringLiteral("ISDN-Telefonanlagen Download (V.24), Version 2.30"), this)
            .exec();
    });

    m_groups = std::make_unique<download::DownloadGroups>(this, layout, Text(kTextUnknown));

    // Built even when debugging is off, since its counters and the port labels inside it are
    // updated in either case.
    m_debug = std::make_unique<download::DebugArea>(this, [this] { ResetValuesAndDialog(); }, false);
    QWidget *debugArea = m_debug->Widget();
    QVBoxLayout *debugLayout = m_debug->Layout();

    auto *controls = new QHBoxLayout;
    auto *control = new QGroupBox(QStringLiteral("Control"), debugArea);
    auto *logout = new QPushButton(QStringLiteral("LOGOUT"), control);
    connect(logout, &QPushButton::clicked, this, [this] { OnLogout(); });
    (new QVBoxLayout(control))->addWidget(logout);
    controls->addWidget(control);
    auto *send = new QGroupBox(QStringLiteral("Send"), debugArea);
    auto *sendRow = new QHBoxLayout(send);
    sendRow->addWidget(m_sendText = new QLineEdit(send));
    auto *sendThis = new QPushButton(QStringLiteral("SEND THIS"), send);
    connect(sendThis, &QPushButton::clicked, this, [this] { OnSendThis(); });
    sendRow->addWidget(sendThis);
    controls->addWidget(send);
    debugLayout->addLayout(controls);

    auto *portBox = new QGroupBox(QStringLiteral("Port"), debugArea);
    auto *portForm = new QFormLayout(portBox);
    portForm->addRow(QStringLiteral("Port status:"), m_portStatus = new QLabel(QStringLiteral("CLOSE"), portBox));
    portForm->addRow(QStringLiteral("Transmisssion:"), m_rate = new QLabel(portBox));
    portForm->addRow(QStringLiteral("Blocksize:"), m_block = new QLabel(portBox));
    auto *openClose = new QPushButton(QStringLiteral("OPEN/CLOSE"), portBox);
    connect(openClose, &QPushButton::clicked, this, [this] { OnOpenClose(); });
    m_startButton = new QPushButton(QStringLiteral("Start"), portBox);
    connect(m_startButton, &QPushButton::clicked, this, [this] { OnStartButton(); });
    portForm->addRow(openClose, m_startButton);
    debugLayout->addWidget(portBox);
    layout->addWidget(debugArea);

    // Without "/debug" nothing of the debug area shows; the window keeps its size.
    debugArea->setVisible(m_app.debug);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CDownload::ReadSettings()
{
    // The blank at the end of "COM " belongs to the key, as in "Active " below; reads and writes
    // have to spell it alike. A number outside 1 to 10 is replaced by 2 in the profile as well.
    m_comPort = m_profile.getInt("Port", "COM ", 0);
    if (m_comPort < 1 || m_comPort > kComItems) {
        m_comPort = 2;
        m_profile.writeInt("Port", "COM ", 2);
    }
    m_loginSettings = m_profile.getString("ComSettings", "String1");
    if (m_loginSettings.empty())
        m_profile.writeString("ComSettings", "String1", m_loginSettings = "9600,8N2");
    m_dataSettings = m_profile.getString("ComSettings", "String2");
    if (m_dataSettings.empty())
        m_profile.writeString("ComSettings", "String2", m_dataSettings = "57600,8N2");
    int block = m_profile.getInt("ComSettings", "Block", 0);
    if (block == 0)
        m_profile.writeInt("ComSettings", "Block", block = 1024);
    // A negative size becomes 0 and a large one keeps its low 16 bits: 70000 turns into 4464.
    m_core.SetBlockSetting(static_cast<std::uint32_t>(block < 0 ? 0 : block) & 0xFFFF);
    m_block->setText(QString::number(m_core.BlockSetting()));
    const int active = m_profile.getInt("Download", "Active ", -1);
    if (active == -1)
        m_profile.writeInt("Download", "Active ", 0);
    m_core.SetPassword(ReadDownloadPassword(m_profile));

    // Placed after the range check, so this number serves the current run without being stored.
    // One above 10 leaves no menu item ticked.
    if (m_app.comPort != 0)
        m_comPort = m_app.comPort;
    InitPort(PortSettings::Login);
    for (int n = 1; n <= kComItems; ++n)
        m_comActions[static_cast<std::size_t>(n - 1)]->setChecked(n == m_comPort);
    SetDataTransRateNew();
    InitPort(PortSettings::Data);
    // The port opens with the settings of the last InitPort call, so the login settings have to
    // come last.
    InitPort(PortSettings::Login);

    // The question comes only for a stored 1. Answering No clears the marker; any other answer
    // leaves it as it is.
    if (active == 1 &&
        m_prompter.Ask(Text(kTextRetryWrite), ui::Buttons::YesNo, ui::Severity::Question, Text(kTextIncomplete)) ==
            ui::Answer::No)
        m_profile.writeInt("Download", "Active ", 0);
    if (m_app.x != -1 && m_app.y != -1)
        move(m_app.x, m_app.y);
    m_baseTitle = windowTitle().toStdString();
}

void CDownload::RestoreTitle() { setWindowTitle(Q(m_baseTitle)); }

// The message comes before the reset, so the window still shows the file concerned while the user
// reads it.
void CDownload::Refuse(unsigned text, unsigned caption, const std::string &detail)
{
    m_prompter.Ask(Text(text) + detail, ui::Buttons::Ok, ui::Severity::Error, Text(caption));
    ResetValuesAndDialog();
}

// Returns 1 once the version has been requested, and 0 when the choice is cancelled or a step
// fails. A path in m_app.imageFile takes the place of the chooser.
int CDownload::LoadSoftware()
{
    EchoToDebugWindow("LoadSoftware()");
    std::string path = m_app.imageFile;
    if (path.empty()) {
        const std::string last = m_profile.getString("File", "LastPath");
        const auto chosen = m_chooser.ChooseOpen(Text(kTextAppTitle), download::kImageFileFilter,
                                                 std::filesystem::path(last).parent_path().string());
        if (!chosen)
            return 0;
        path = *chosen;
    }
    ShowStatus(Text(kTextLoading));
    // Stored before the file is read, so the chooser starts in this folder next time even if the
    // file is refused.
    m_profile.writeString("File", "LastPath", path);
    m_profile.writeString("File", "LastName", path);
    m_groups->ShowFile(path);
    // Paints at once, because reading and converting keep the event loop from running until they
    // are done.
    repaint();

    const download::ImageFile loaded = download::ReadImageFile(path);
    if (loaded.problem == download::ImageFileProblem::Unreadable) {
        Refuse(kTextVersionFileError, kTextFileOpenError);
        return 0;
    }
    m_file = loaded.version;
    m_core.SetVersionFile(m_file);
    // A damaged record is found before anything goes to the PABX.
    if (loaded.problem == download::ImageFileProblem::DamagedRecord) {
        Refuse(kTextDamagedImage, kTextFileOpenError, loaded.detail);
        return 0;
    }
    if (ReadDataFromFile(loaded.text) == 1) {
        Refuse(kTextVersionFileError, kTextFileOpenError);
        return 0;
    }
    m_groups->ShowFileVersion(m_file.version, m_file.date);
    // OpenPort has already shown its own message, so only the reset follows here and not Refuse.
    if (!OpenPort()) {
        ResetValuesAndDialog();
        return 0;
    }
    m_core.RequestVersion();
    return 1;
}

// Returns 1 on failure and 0 on success, the reverse of LoadSoftware. The binary conversion goes
// first because the comparison needs its checksum; the text image is converted only when that
// matches or the file asks for no check.
int CDownload::ReadDataFromFile(const std::string &imageText)
{
    EchoToDebugWindow("ReadDataFromFile()");
    m_binaryImage.Convert(imageText, m_app.saveBinary);
    if (m_file.ChecksumRequired() && m_file.checksum != m_binaryImage.m_strChecksum)
        return 1;
    m_textImage.Convert(imageText);
    return 0;
}

void CDownload::ResetValuesAndDialog()
{
    EchoToDebugWindow("ResetValuesAndDialog()");
    m_startButton->setEnabled(true);
    m_groups->Reset(Text(kTextPleaseOpenAFile));
    RestoreTitle();
    m_file = {};
    m_core.SetVersionFile(m_file);
    m_core.ResetProtocol();
    ClosePort();
    // After a reset the next press of Start asks for the version again instead of starting the
    // transfer.
    m_versionRequestPending = true;
    ShowValues(0, 0, 0);
}

bool CDownload::InitPort(PortSettings which)
{
    EchoToDebugWindow("InitPort()");
    QString title = windowTitle().trimmed();
    // The old number is cut off before the new one is added, so "Download (V.24) COM 2" becomes
    // "Download (V.24) COM 4" and the numbers do not pile up.
    if (const int com = title.indexOf(QStringLiteral("COM")); com >= 0)
        title = title.left(com).trimmed();
    title += QStringLiteral(" COM %1").arg(m_comPort);
    setWindowTitle(title);
    m_baseTitle = title.toStdString();

    const std::string &settings = which == PortSettings::Login ? m_loginSettings : m_dataSettings;
    m_sio.SetPort(m_comPort);
    m_sio.SetQueueSizes(2048, 2048);
    // Refuse has reset the window and closed the port by the time false is returned, so a caller
    // only has to stop.
    if (!m_sio.Settings(settings)) {
        Refuse(kTextPortInitFails, kTextInitError);
        return false;
    }
    m_rate->setText(Q(std::string(download::BaudPart(settings))));
    // The settings are passed on here only while the rate frame holds no kEtx; a later change of
    // rate reaches m_core through SetDataTransRateNew.
    if (which == PortSettings::Data && m_core.DataRateFrame().find(download::kEtx) == std::string::npos)
        m_core.SetDataSettings(m_dataSettings);
    return true;
}

// Succeeds at once when the port is already open. Otherwise it uses what InitPort set last, and
// locks the menus so that neither port, rate nor file can be changed from them while the port is
// open.
int CDownload::OpenPort()
{
    EchoToDebugWindow("OpenPort()");
    if (!m_portOpen) {
        if (!m_sio.Open(handle())) {
            m_prompter.Ask(Text(kTextPortNotOpened), ui::Buttons::Ok, ui::Severity::Error, Text(kTextWrongComPort));
            return 0;
        }
        SetMenusEnabled(false);
        m_portOpen = true;
    }
    m_portStatus->setText(QStringLiteral("OPEN"));
    return 1;
}

void CDownload::ClosePort()
{
    if (m_portOpen) {
        SetMenusEnabled(true);
        m_portOpen = false;
        // This waits for the reader thread to end. A notification posted earlier may still arrive
        // afterwards; the port then simply reads 0 bytes.
        m_sio.Close();
    }
    m_portStatus->setText(QStringLiteral("CLOSED"));
}

// Closing comes first because a port number and buffer size take effect only at the next Open. If
// InitPort fails, the port stays closed.
void CDownload::ReopenPort(PortSettings settings)
{
    ClosePort();
    if (InitPort(settings))
        OpenPort();
}

void CDownload::SetMenusEnabled(bool enabled)
{
    for (QAction *item : m_comActions)
        item->setEnabled(enabled);
    for (QAction *item : m_rateActions)
        item->setEnabled(enabled);
    m_openAction->setEnabled(enabled);
}

void CDownload::SwitchPortAndMenu(int port)
{
    // The ticks are set by hand because Qt toggles a checkable item on a click, and choosing the
    // current port would untick it.
    for (int n = 1; n <= kComItems; ++n)
        m_comActions[static_cast<std::size_t>(n - 1)]->setChecked(n == port);
    m_comPort = port;
    InitPort(PortSettings::Login);
    m_profile.writeInt("Port", "COM ", port);
}

void CDownload::OnDatenTransRate(int index)
{
    // The index comes from kRateMenu, whose numbers have to match the order of kDataRates.
    m_dataSettings = kDataRates[index];
    SetDataTransRateNew();
}

// Ticks the first table rate found in the text and stores that table entry in the profile. A text
// that matches none, such as "300,8N1", leaves the menu without a tick and the profile unchanged,
// yet m_core still receives it.
void CDownload::SetDataTransRateNew()
{
    for (QAction *item : m_rateActions)
        item->setChecked(false);
    for (std::size_t i = 0; i < std::size(kDataRates); ++i) {
        const std::string_view rate = download::BaudPart(kDataRates[i]);
        if (m_dataSettings.find(rate) != std::string::npos) {
            m_rateActions[i]->setChecked(true);
            m_profile.writeString("ComSettings", "String2", kDataRates[i]);
            break;
        }
    }
    m_core.SetDataSettings(m_dataSettings);
}

void CDownload::OnStartButton()
{
    m_startButton->setEnabled(false);
    if (m_versionRequestPending) {
        m_core.RequestVersion();
        m_versionRequestPending = false;
    } else {
        m_core.OnStart();
    }
}

void CDownload::OnLogout()
{
    ReopenPort(PortSettings::Data);
    m_core.SendFrame(download::RestartFrame());
    ReopenPort(PortSettings::Login);
}

void CDownload::OnSendThis() { m_core.SendFrame(m_sendText->text().toStdString() + "\r"); }
void CDownload::OnClearDebug() { m_debug->Clear(); }

void CDownload::OnOpenClose()
{
    if (m_portOpen)
        ClosePort();
    else
        OpenPort();
}

int CDownload::Read(std::span<std::uint8_t> buffer) { return m_sio.Read(buffer); }
int CDownload::Write(std::span<const std::uint8_t> bytes) { return m_sio.Write(bytes); }

// ReadSettings looks at this key at the next start and asks its question when it finds 1.
void CDownload::WriteActiveMarker(int value) { m_profile.writeInt("Download", "Active ", value); }
void CDownload::ShowStatus(const std::string &text) { m_groups->ShowStatus(text); }

void CDownload::ShowValues(float progress, int timeouts, int naks)
{
    m_groups->ShowPercent(progress);
    m_debug->ShowCounters(timeouts, naks);
}

// Built from m_baseTitle and not from the current title, so each percentage replaces the last:
// "42% " and then the title with its COM number.
void CDownload::ShowTitlePercent(int percent) { setWindowTitle(QStringLiteral("%1% ").arg(percent) + Q(m_baseTitle)); }
void CDownload::SetProgressRange(int maximum) { m_groups->SetProgressRange(maximum); }
void CDownload::SetProgressPosition(int position) { m_groups->SetProgressPosition(position); }
void CDownload::StepProgress() { m_groups->StepProgress(); }

void CDownload::ShowPabxVersion(const std::string &version, const std::string &date)
{
    m_groups->ShowPabxVersion(version, date);
}

void CDownload::DebugLine(const std::string &line)
{
    if (m_app.debug)
        m_debug->AddLine(line);
}

QStringList CDownload::DebugLines() const { return m_debug->Lines(); }

QString CDownload::StatusText() const { return m_groups->StatusText(); }

void CDownload::EchoToDebugWindow(const std::string &text)
{
    // The outside debug window is optional: without it the line is dropped.
    const platform::Handle window = platform::findTarget(std::nullopt, "Kemo Debug");
    // The lookup is repeated for each line, so the debug window may be opened or closed at any
    // time.
    if (window == 0)
        return;
    const platform::WallTime t = platform::SystemClock::instance().utcNow();
    char stamp[32];
    // The time is UTC. A stamp such as "[09:05:07.042] " takes 15 characters and fits the array
    // with its closing zero.
    std::snprintf(stamp, sizeof stamp, "[%02d:%02d:%02d.%03d] ", t.hour, t.minute, t.second, t.millisecond);
    const std::string line = stamp + text + "\r\n";
    // The closing zero is not sent, so the receiver has to go by the length.
    platform::sendCopyData(window, handle(), 0xE900,
                           std::span(reinterpret_cast<const std::uint8_t *>(line.data()), line.size()), 100);
}

platform::LResult CDownload::onMessage(const platform::Message &message)
{
    // The lParam is passed on unchanged: 1 for bytes that have arrived, 2 for an empty transmit
    // queue.
    if (message.id == platform::kMsgCommNotify)
        m_core.OnCommNotify(message.lParam);
    else if (message.id == platform::kMsgTimer)
        m_core.OnTimer(static_cast<int>(message.wParam));
    return 0;
}

void CDownload::closeEvent(QCloseEvent *event)
{
    // Set before the base class runs, because QDialog::closeEvent calls reject on a visible dialog
    // and would otherwise be turned down.
    m_closing = true;
    ResetValuesAndDialog();
    QDialog::closeEvent(event);
}

void CDownload::reject()
{
    // Escape also calls reject in Qt; without m_closing it is ignored, so the key cannot end a
    // running download.
    if (m_closing)
        QDialog::reject();
}

} // namespace serialflash
