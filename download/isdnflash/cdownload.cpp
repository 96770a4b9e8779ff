/*
 * Shows the download window and connects it with m_core, which handles the protocol. OnCreate
 * binds the service library and gives its interface to m_core; from then on onMessage passes
 * library notifications and timer ticks there, and m_core reports back through the Show methods.
 * LoadSoftware reads and checks an image file and fills the binary and text images that m_core was
 * given at construction. ResetValuesAndDialog is the common way back to the unconnected state.
 */
#include "download/isdnflash/cdownload.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenuBar>
#include <QVBoxLayout>

#include <filesystem>

#include "data/tracelog/tracelog.h"
#include "download/dialog/about_dlg.h"
#include "download/dialog/debug_area.h"
#include "download/image/image_file.h"
#include "download/isdnflash/isdnflash_texts.h"
#include "download/isdnflash/service_login.h"
#include "platform/clock.h"
#include "platform/registered_messages.h"
#include "ui/file_chooser.h"

namespace isdnflash {

namespace {

std::string Text(unsigned id) { return Texts().text(id); }

// Every name of the client service library means the same one; the spelling is the
// program's own.
constexpr const char *kLibraryName = "SVCZELKO.DLL";

} // namespace

// m_core is given this window and both image objects, so these must live as long as it does. A
// null clock selects the system clock. A problem with the login is traced and does not keep the
// window from being built.
CDownload::CDownload(const CZYN_DownloadApp &app, platform::AppProfile &profile, ui::Prompter &prompter,
                     ui::FileChooser &chooser, svc::SvcLibrary::Loader loader, const platform::Clock *clock)
    : QDialog(nullptr), MessageTarget("CDownload", kCaption), m_app(app), m_profile(profile), m_prompter(prompter),
      m_chooser(chooser), m_library(std::move(loader)), m_binaryImage(chooser),
      m_core(*this, m_binaryImage, m_textImage), m_showTime(clock ? *clock : platform::SystemClock::instance())
{
    BuildWindow();
    m_core.SetDebug(app.debug);
    m_core.SetBinaryMode(app.binary);
    const ServiceLogin login = ReadServiceLogin(profile);
    if (!login.problem.empty())
        Trace(login.problem);
    m_core.SetLogin(login.userName, login.password);
}

CDownload::~CDownload()
{
    // m_core lets go of the interface first, since Unbind takes away the object its pointer leads
    // to.
    m_core.StopTimer();
    m_core.Attach(nullptr);
    // The library's object is released before the library goes (SvcLibrary's order).
    m_library.Unbind();
}

void CDownload::BuildWindow()
{
    setWindowTitle(kCaption);
    m_baseTitle = kCaption;
    auto *layout = new QVBoxLayout(this);
    auto *menuBar = new QMenuBar(this);
    layout->setMenuBar(menuBar);

    QMenu *file = menuBar->addMenu(QStringLiteral("&Datei"));
    // The text behind the tab is display only; setShortcut is what binds the key.
    m_openAction = file->addAction(QStringLiteral("Ö&ffnen...\tStrg+O"), this, [this] { OnDateiOpen(); });
    m_openAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    QMenu *connection = menuBar->addMenu(QStringLiteral("&Verbindung"));
    m_connectAction = connection->addAction(QStringLiteral("&Verbinden mit Anlage..."), this, [this] { OnConnect(); });
    m_disconnectAction =
        connection->addAction(QStringLiteral("Verbindung &unterbrechen..."), this, [this] { OnDisconnect(); });
    QMenu *info = menuBar->addMenu(QStringLiteral("&Info"));
    info->addAction(QStringLiteral("&Info über Download (CAPI)..."), this, [this] {
        download::CAboutDlg(QStringLiteral("Info über ISDN-Telefonanlagen Download (CAPI)"),
                            QStringLiteral("ISDN-Telefonanlagen Download (CAPI), Version 2.40"), this)
            .exec();
    });

    m_groups = std::make_unique<download::DownloadGroups>(this, layout, Text(kTextUnknown));

    m_debug = std::make_unique<download::DebugArea>(this, [this] { OnStop(); }, true);
    layout->addWidget(m_debug->Widget());

    // Without "/debug" nothing from the group "Download" down shows; the window keeps
    // its size either way.
    m_debug->Widget()->setVisible(m_app.debug);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Returns -1 so that each failing step of OnCreate can trace, tell the user and leave in one
// statement.
int CDownload::FailCreate(const std::string &what)
{
    Trace("OnCreate(...) " + what);
    m_prompter.Ask(what, ui::Buttons::Ok, ui::Severity::Error, "ERROR");
    return -1;
}

int CDownload::OnCreate()
{
    const svc::BindResult bound = m_library.Bind(kLibraryName, svc::kServiceDownload);
    if (bound == svc::BindResult::NoLibrary)
        return FailCreate("LoadLibrary failed...");
    Trace("OnCreate(...) LoadLibrary successful...");
    if (bound == svc::BindResult::NoExport)
        return FailCreate("GetProcAddress failed...");
    Trace("OnCreate(...) GetProcAddress successful...");
    // Without an object there is nothing to open or call.
    if (bound == svc::BindResult::NoInterface)
        return FailCreate("QueryInterface failed...");
    // Attached before Open, so m_core already has the interface when the first notification
    // arrives.
    m_core.Attach(m_library.Interface());
    m_notifyMessage = platform::registerMessage("Application service notify");
    // Open gets the address of m_notifyMessage, so the id must be registered before and the member
    // must outlive the connection. The result is only displayed: a failed Open still lets OnCreate
    // return 0.
    ShowServiceResult(m_library.Interface()->Open(handle(), &m_notifyMessage, 0));
    return 0;
}

void CDownload::OnInitDialog()
{
    Trace("OnInitDialog()");
    Trace("OnInitDialog() for Win95");
    // A missing or zero entry becomes 1024 and is written back to the profile.
    int block = m_profile.getInt("ComSettings", "Block", 0);
    if (block == 0)
        m_profile.writeInt("ComSettings", "Block", block = 1024);
    // Negative values become 0 and the rest is cut to 16 bits: 70000 would arrive as 4464.
    m_core.SetBlockSetting(static_cast<std::uint32_t>(block < 0 ? 0 : block) & 0xFFFF);
    ResetValuesAndDialog();
    if (m_app.showTime)
        m_showTime.show();
    // Taken right after the reset, when the title carries no percentage.
    m_baseTitle = windowTitle().toStdString();
}

// The message comes before the reset, so the user still sees the old state while reading it. The
// reset also discards m_file.
void CDownload::Refuse(unsigned text, unsigned caption, ui::Severity severity, const std::string &detail)
{
    m_prompter.Ask(Text(text) + detail, ui::Buttons::Ok, severity, Text(caption));
    ResetValuesAndDialog();
}

// Returns 1 when a checked image is ready to send and 0 otherwise. The checks run in a fixed
// order: readable, right model, undamaged records, matching checksum.
int CDownload::LoadSoftware()
{
    const std::string last = m_profile.getString("File", "LastPath");
    const auto chosen =
        m_chooser.ChooseOpen(kCaption, download::kImageFileFilter, std::filesystem::path(last).parent_path().string());
    if (!chosen) {
        // Cancelling clears the version and tells m_core, but leaves the connection and the menu
        // as they are.
        m_file.version.clear();
        m_core.SetVersionFile(m_file);
        return 0;
    }
    const std::string &path = *chosen;
    const std::string name = std::filesystem::path(path).filename().string();
    ShowStatus(Text(kTextLoading));
    // Stored before the file is read, so a refused file also sets the folder offered next time.
    m_profile.writeString("File", "LastPath", path);
    m_profile.writeString("File", "LastName", name);
    m_groups->ShowFile(name);
    // Paints at once, because the reading and converting below keep the event loop from running.
    repaint();

    const download::ImageFile loaded = download::ReadImageFile(path);
    if (loaded.problem == download::ImageFileProblem::Unreadable) {
        Refuse(kTextVersionFileError, kTextFileOpenError, ui::Severity::Error);
        return 0;
    }
    // Needed before ReadDataFromFile, which compares against the checksum in m_file.
    m_file = loaded.version;
    // A version file without a model skips the comparison. A different model ends the connection,
    // not just the loading.
    if (!m_file.model.empty()) {
        DebugLine("HWTypeFile ->" + m_file.model);
        DebugLine("HWTypePABX ->" + m_core.PabxModel());
        if (m_file.model != m_core.PabxModel()) {
            m_prompter.Ask(Text(kTextWrongAnswer), ui::Buttons::Ok, ui::Severity::Warning, Text(kTextProtocolError));
            OnDisconnect();
            ResetValuesAndDialog();
            return 0;
        }
    }
    // A damaged record is found before any frame goes to the PABX.
    if (loaded.problem == download::ImageFileProblem::DamagedRecord) {
        Refuse(kTextDamagedImage, kTextFileOpenError, ui::Severity::Error, loaded.detail);
        return 0;
    }
    // Here 1 means a checksum that does not match, the reverse of this method's own result.
    if (ReadDataFromFile(loaded.text) == 1) {
        Refuse(kTextVersionFileError, kTextFileOpenError, ui::Severity::Error);
        return 0;
    }
    // m_core learns the new version after all checks have passed.
    m_core.SetVersionFile(m_file);
    m_groups->ShowFileVersion(m_file.version, m_file.date);
    return 1;
}

int CDownload::ReadDataFromFile(const std::string &imageText)
{
    // Convert also works out m_strChecksum, so it has to run before the comparison. That
    // comparison is by text, so "3FA2" and "3fa2" differ. The text image is built once the
    // checksum is accepted or not required.
    m_binaryImage.Convert(imageText, m_app.saveBinary);
    if (m_file.ChecksumRequired() && m_file.checksum != m_binaryImage.m_strChecksum)
        return 1;
    m_textImage.Convert(imageText);
    m_core.ClearManufacturerQuery();
    return 0;
}

// Leaves connecting as the one enabled action of the three, restores the plain title and forgets
// the loaded file before m_core starts its protocol afresh.
void CDownload::ResetValuesAndDialog()
{
    Trace("ResetValuesAndDialog()");
    m_openAction->setEnabled(false);
    m_disconnectAction->setEnabled(false);
    m_connectAction->setEnabled(true);
    m_groups->Reset(Text(kTextOpenAfterCall));
    setWindowTitle(QString::fromStdString(m_baseTitle));
    m_file = {};
    m_core.ResetProtocol();
    ShowValues(0, 0, 0);
}

void CDownload::OnClearDebug() { m_debug->Clear(); }

// "Active " with its trailing blank: an INI file trims key names when it is read, so the
// key stands there as "Active".
void CDownload::WriteActiveMarker(int value) { m_profile.writeInt("Download", "Active", value); }

void CDownload::ShowServiceResult(int result) { m_debug->ShowServiceResult(result); }

void CDownload::ShowValues(float progress, int timeouts, int naks)
{
    m_groups->ShowPercent(progress);
    m_debug->ShowCounters(timeouts, naks);
}

void CDownload::ShowTitlePercent(int percent)
{
    // Built from m_baseTitle each time, so percentages do not pile up: 42 gives "42% " and the
    // title.
    setWindowTitle(QStringLiteral("%1% ").arg(percent) + QString::fromStdString(m_baseTitle));
}

void CDownload::ShowPabxVersion(const std::string &version, const std::string &date)
{
    m_groups->ShowPabxVersion(version, date);
}

// A lost connection does not enable connecting again here; ResetValuesAndDialog does that.
void CDownload::ShowConnected(bool connected)
{
    m_openAction->setEnabled(connected);
    m_disconnectAction->setEnabled(connected);
    if (connected)
        m_connectAction->setEnabled(false);
}

void CDownload::EnableFileOpen(bool enabled) { m_openAction->setEnabled(enabled); }

void CDownload::DebugLine(const std::string &line) { m_debug->AddLine(line); }

void CDownload::Trace(const std::string &line) { TraceLine("CDownload", line); }

QStringList CDownload::DebugLines() const { return m_debug->Lines(); }

bool CDownload::FileOpenEnabled() const { return m_openAction->isEnabled(); }
bool CDownload::ConnectEnabled() const { return m_connectAction->isEnabled(); }
bool CDownload::DisconnectEnabled() const { return m_disconnectAction->isEnabled(); }

// The id is compared as it stands now, not as registered. Zero counts as no id, so a message
// numbered 0 is not taken for a notification.
platform::LResult CDownload::onMessage(const platform::Message &message)
{
    // The library may have written its own id into the variable at Open.
    if (m_notifyMessage != 0 && message.id == m_notifyMessage)
        m_core.OnNotify(message.wParam, message.lParam);
    else if (message.id == platform::kMsgTimer)
        m_core.OnTimer(static_cast<int>(message.wParam));
    return 0;
}

void CDownload::closeEvent(QCloseEvent *event)
{
    // Set before QDialog::closeEvent, which calls reject() on a visible dialog and ignores the
    // event if the dialog stays open. Without the flag the window could not be closed.
    m_closing = true;
    m_core.OnClose();
    m_showTime.close();
    QDialog::closeEvent(event);
}

// Esc also ends up here, and is ignored unless closeEvent has begun, so a key press cannot end a
// running download.
void CDownload::reject()
{
    if (m_closing)
        QDialog::reject();
}

} // namespace isdnflash
