#pragma once
// The ISDN download program's window: the download dialog with its version fields,
// status, progress, the debug area ("/debug"), the connection menu, and the download
// protocol (IsdnDownload) over the client service library.
//
//   isdnflash::CDownload dialog(app, profile, prompter, chooser);
//   if (dialog.OnCreate() == 0) { dialog.OnInitDialog(); dialog.exec(); }
//
// The library's notifications and the protocol's two timers arrive as messages of the
// dialog's platform target on the thread's event loop.

#include <QDialog>

#include <memory>
#include <string>

#include "download/dialog/debug_area.h"
#include "download/dialog/download_groups.h"
#include "download/image/change_to_binary.h"
#include "download/image/change_to_intel.h"
#include "download/isdnflash/isdn_download.h"
#include "download/isdnflash/isdnflash_app.h"
#include "download/isdnflash/show_time_dlg.h"
#include "download/protocol/version_file.h"
#include "platform/app_profile.h"
#include "platform/message_target.h"
#include "protocol/svc/svc_library.h"
#include "ui/prompter.h"

class QAction;

namespace ui {
class FileChooser;
}

namespace platform {
class Clock;
}


namespace isdnflash {

class CDownload final : public QDialog, public IsdnDownloadHost, private platform::MessageTarget {
public:
    static constexpr const char *kCaption = "ISDN-Telefonanlagen Download (CAPI)";

    // `loader` finds the client service library (by role in the program folder unless a
    // test gives its own); `clock` runs the Show Time window.
    CDownload(const CZYN_DownloadApp &app, platform::AppProfile &profile, ui::Prompter &prompter,
              ui::FileChooser &chooser, svc::SvcLibrary::Loader loader = svc::SvcLibrary::ProgramFolderLoader(),
              const platform::Clock *clock = nullptr);
    ~CDownload() override;

    // Binds the library and opens its interface: 0, or -1 (said to the user) when the
    // program cannot run.
    int OnCreate();
    void OnInitDialog();
    int LoadSoftware() override;
    int ReadDataFromFile(const std::string &imageText);
    void ResetValuesAndDialog() override;
    void OnDateiOpen() { m_core.HandleFrame(kStepInput); }
    void OnConnect() { m_core.OnConnect(); }
    void OnDisconnect() { m_core.OnDisconnect(); }
    void OnStop() { m_core.OnStop(); }
    void OnClearDebug();

    IsdnDownload &Protocol() { return m_core; }
    CShowTimeDlg &ShowTime() { return m_showTime; }
    const download::DownloadGroups &Groups() const { return *m_groups; }
    QStringList DebugLines() const;
    bool FileOpenEnabled() const;
    bool ConnectEnabled() const;
    bool DisconnectEnabled() const;
    platform::Handle Window() const { return handle(); }

    // IsdnDownloadHost.
    void SetTimer(int id, int periodMs) override { MessageTarget::setTimer(static_cast<std::uint64_t>(id), periodMs); }
    void KillTimer(int id) override { MessageTarget::killTimer(static_cast<std::uint64_t>(id)); }
    ui::Prompter &Prompter() override { return m_prompter; }
    void WriteActiveMarker(int value) override;
    void ShowServiceResult(int result) override;
    void ShowStatus(const std::string &text) override { m_groups->ShowStatus(text); }
    void ShowValues(float progress, int timeouts, int naks) override;
    void ShowTitlePercent(int percent) override;
    void SetProgressRange(int maximum) override { m_groups->SetProgressRange(maximum); }
    void SetProgressPosition(int position) override { m_groups->SetProgressPosition(position); }
    void StepProgress() override { m_groups->StepProgress(); }
    void ShowPabxVersion(const std::string &version, const std::string &date) override;
    void ShowConnected(bool connected) override;
    void EnableFileOpen(bool enabled) override;
    void ShowTimeStart() override { m_showTime.Start(); }
    void ShowTimeUpdate() override { m_showTime.Update(); }
    void ShowTimeStop() override { m_showTime.Stop(); }
    void ShowTimeClear() override { m_showTime.Clear(); }
    void DebugLine(const std::string &line) override;
    void Trace(const std::string &line) override;

protected:
    platform::LResult onMessage(const platform::Message &message) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override; // Escape does not close the dialog

private:
    void BuildWindow();
    int FailCreate(const std::string &what);
    void Refuse(unsigned text, unsigned caption, ui::Severity severity, const std::string &detail = {});

    const CZYN_DownloadApp &m_app;
    platform::AppProfile &m_profile;
    ui::Prompter &m_prompter;
    ui::FileChooser &m_chooser;
    svc::SvcLibrary m_library;
    CChangeToBinary m_binaryImage;
    CChangeToIntel m_textImage;
    IsdnDownload m_core;
    CShowTimeDlg m_showTime;

    std::uint32_t m_notifyMessage = 0;
    bool m_closing = false;
    std::string m_baseTitle;
    download::VersionFile m_file;

    std::unique_ptr<download::DownloadGroups> m_groups;
    std::unique_ptr<download::DebugArea> m_debug;
    QAction *m_openAction = nullptr, *m_connectAction = nullptr, *m_disconnectAction = nullptr;
};

} // namespace isdnflash
