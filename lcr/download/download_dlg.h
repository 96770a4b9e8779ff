#pragma once
// CDownloadDlg: the modal dialog of the download from the LCR data server, the thin widget
// over DownloadCore. Isdnport's notifications reach it through a message target of its own,
// whose 100 ms timer runs on the platform loop.

#include <memory>

#include <QDialog>

#include "lcr/download/download_core.h"
#include "lcr/download/download_services.h"
#include "platform/message_target.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace lcr {

class CDownloadDlg : public QDialog, public DownloadView {
public:
    static constexpr int kTemplate = 139;
    static constexpr int kTimerId = 1;
    CDownloadDlg(CTarifloadDoc &doc, remote::CIsdnportWnd *port, int keyMode, const DownloadServices &services,
                 QWidget *parent = nullptr);
    ~CDownloadDlg() override;

    DownloadCore &Core() { return *m_core; }
    platform::Handle Window() const { return m_window.handle(); }

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    platform::LResult OnMessage(const platform::Message &message);
    void SetStatusText(const std::string &utf8) override;
    void SetProgress(int percent) override;
    void ShowRetry(bool shown) override;
    void PlayAnimation(bool playing) override;
    void StartTimer(int intervalMs) override;
    void StopTimer() override;
    void SetStatusIcon(int iconId) override;
    void EndDialog(int result) override;

    const DownloadServices &m_services;
    platform::CallbackTarget m_window;
    std::unique_ptr<DownloadCore> m_core;
    QLabel *m_status;
    QProgressBar *m_progress;
    QProgressBar *m_animation;
    QPushButton *m_retry;
    bool m_started = false;
};

} // namespace lcr
