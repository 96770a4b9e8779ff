#pragma once
// CInitDownloadDlg: the first-download dialog, the thin widget over InitDownloadLogic.

#include <memory>

#include <QDialog>

#include "lcr/download/download_services.h"
#include "lcr/download/init_download_logic.h"
#include "platform/message_target.h"

namespace ui {
class DialogRunner;
}

namespace lcr {

class CInitDownloadDlg : public QDialog {
public:
    static constexpr int kTemplate = 101;
    CInitDownloadDlg(CTarifloadDoc &doc, const DownloadServices &services, ui::DialogRunner &dialogs,
                     QWidget *parent = nullptr);
    ~CInitDownloadDlg() override;

    InitDownloadLogic &Logic() { return *m_logic; }
    void accept() override;

private:
    void Build();
    void Show();

    CTarifloadDoc &m_doc;
    const DownloadServices &m_services;
    ui::DialogRunner &m_dialogs;
    std::unique_ptr<remote::CIsdnportWnd, IsdnportRelease> m_pIsdnport;
    platform::CallbackTarget m_window;
    std::unique_ptr<InitDownloadLogic> m_logic;
};

// The document's first download through this dialog: false when it was cancelled or failed.
bool RunFirstDownload(CTarifloadDoc &doc, const DownloadServices &services, ui::DialogRunner &dialogs,
                      QWidget *parent);

} // namespace lcr
