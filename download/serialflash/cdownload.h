/*
 * Joins window, port and protocol in one object: the class is the dialog, the DownloadHost the
 * protocol core calls back into, and a private message target. The core in m_core touches neither
 * widgets nor CSio; it asks through the DownloadHost overrides, and the dialog keeps the port, the
 * line settings and the open flag. Several overrides only forward to a dialog operation, so a
 * change to InitPort or EchoToDebugWindow also changes what the core gets.
 */
#pragma once
// The serial download program's window: the download dialog with its version
// fields, status, progress, the debug area ("/debug"), the port and rate menus, and
// the download protocol (SerialDownload) over the serial port CSio.
//
//   serialflash::CDownload dialog(app, profile, prompter, chooser);
//   dialog.exec();
//
// The port's notifications and the protocol's four timers arrive as messages of the
// dialog's platform target on the thread's event loop.

#include <QDialog>

#include <memory>
#include <string>

#include "download/dialog/debug_area.h"
#include "download/dialog/download_groups.h"
#include "download/image/change_to_binary.h"
#include "download/image/change_to_intel.h"
#include "download/protocol/version_file.h"
#include "download/serial/csio.h"
#include "download/serialflash/download_app.h"
#include "download/serialflash/download_host.h"
#include "download/serialflash/serial_download.h"
#include "platform/app_profile.h"
#include "platform/message_target.h"

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace ui {
class FileChooser;
class Prompter;
}

namespace serialflash {

class CDownload final : public QDialog, public DownloadHost, private platform::MessageTarget {
public:
    static constexpr int kFirstComItem = 32777;
    // The position in this table is the index OnDatenTransRate takes, so the order must stay:
    // index 0 is "9600,8N2" and index 5 is "57600,8N2", which is also the initial m_dataSettings.
    static constexpr const char *kDataRates[] = {"9600,8N2", "14400,8N2", "19200,8N2",
                                                 "38400,8N2", "56000,8N2", "57600,8N2"};

    // The port may be given (a test watches its line settings); else a plain CSio.
    CDownload(const CDownloadApp &app, platform::AppProfile &profile, ui::Prompter &prompter, ui::FileChooser &chooser,
              std::unique_ptr<CSio> port = nullptr);
    ~CDownload() override;

    // The operations of the dialog.
    int LoadSoftware();
    int ReadDataFromFile(const std::string &imageText);
    // The core calls this from inside its own handlers after a refused write, a passed retry limit
    // or a wrong answer. Code that runs after it in the core must not start timers or change the
    // state again.
    void ResetValuesAndDialog() override;
    bool InitPort(PortSettings which);
    int OpenPort();
    void ClosePort();
    void SwitchPortAndMenu(int port);
    void SetDataTransRateNew();
    void OnDatenTransRate(int index); // 0..5: 9600 ... 57600
    void OnStartButton();
    void OnLogout();
    void OnSendThis();
    void OnClearDebug();
    void OnOpenClose();
    void OnDateiOpen() { LoadSoftware(); }
    void EchoToDebugWindow(const std::string &text);
    static std::string CutLeft(std::string_view text, std::size_t n) { return download::CutLeft(text, n); }

    SerialDownload &Protocol() { return m_core; }
    int ComPort() const { return m_comPort; }
    const std::string &DataSettings() const { return m_dataSettings; }
    bool PortIsOpen() const { return m_portOpen; }
    QStringList DebugLines() const;
    QString StatusText() const;

    // DownloadHost.
    int Read(std::span<std::uint8_t> buffer) override;
    // The core takes a result other than 0 as success; on 0 it offers the whole span again from
    // its first byte.
    int Write(std::span<const std::uint8_t> bytes) override;
    bool PortOpen() const override { return m_portOpen; }
    // Called between the echoed data rate frame and the start frame, so the start frame is the
    // first to go out with the data settings.
    void ReopenPort(PortSettings settings) override;
    void ApplyPortSettings(PortSettings settings) override { InitPort(settings); }
    void SetTimer(int id, int periodMs) override { MessageTarget::setTimer(static_cast<std::uint64_t>(id), periodMs); }
    void KillTimer(int id) override { MessageTarget::killTimer(static_cast<std::uint64_t>(id)); }
    ui::Prompter &Prompter() override { return m_prompter; }
    // The core writes 1 just before the erase frame and 0 in End, once the restart is
    // acknowledged. A run that breaks off between the two gets no 0 from the core.
    void WriteActiveMarker(int value) override;
    void ShowStatus(const std::string &text) override;
    void ShowValues(float progress, int timeouts, int naks) override;
    void ShowTitlePercent(int percent) override;
    void SetProgressRange(int maximum) override;
    void SetProgressPosition(int position) override;
    void StepProgress() override;
    void ShowPabxVersion(const std::string &version, const std::string &date) override;
    void CloseImageFile() override {}
    void DebugLine(const std::string &line) override;
    void Trace(const std::string &line) override { EchoToDebugWindow(line); }

protected:
    platform::LResult onMessage(const platform::Message &message) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override; // Escape does not close the dialog

private:
    void BuildWindow();
    void ReadSettings();
    void SetMenusEnabled(bool enabled);
    void RestoreTitle();
    void Refuse(unsigned text, unsigned caption, const std::string &detail = {});

    // These four are references, not copies, so the caller must keep the objects alive as long as
    // the dialog; main declares them before it.
    const CDownloadApp &m_app;
    platform::AppProfile &m_profile;
    ui::Prompter &m_prompter;
    ui::FileChooser &m_chooser;
    std::unique_ptr<CSio> m_port;
    CSio &m_sio;
    CChangeToBinary m_binaryImage;
    CChangeToIntel m_textImage;
    // SerialDownload keeps references to its host and both image converters. Members are built in
    // declaration order and destroyed in reverse, so the converters must stay declared above it.
    SerialDownload m_core;

    int m_comPort = 2;
    std::string m_loginSettings = "9600,8N2";
    std::string m_dataSettings = "57600,8N2";
    // PortOpen hands this flag to the core, whose End sends its closing restart frame and goes
    // back to the login settings only while it is true.
    bool m_portOpen = false;
    bool m_closing = false;
    bool m_versionRequestPending = true;
    std::string m_baseTitle;
    download::VersionFile m_file;

    std::unique_ptr<download::DownloadGroups> m_groups;
    QLabel *m_portStatus = nullptr, *m_rate = nullptr, *m_block = nullptr;
    std::unique_ptr<download::DebugArea> m_debug;
    QLineEdit *m_sendText = nullptr;
    QPushButton *m_startButton = nullptr;
    QAction *m_openAction = nullptr;
    std::vector<QAction *> m_comActions, m_rateActions;
};

} // namespace serialflash
