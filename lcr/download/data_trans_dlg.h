#pragma once
// CDataTransDlg, the data transfer page (page 3): the thin widget over DataTransLogic, with
// the window that Isdnport tells of calls, and the download dialog behind its button.

#include <memory>

#include "lcr/download/data_trans_logic.h"
#include "lcr/download/download_services.h"
#include "lcr/view/detail_page_dlg.h"
#include "platform/message_target.h"

namespace lcr {

class DetailPageTable;

class CDataTransDlg : public CDetailPageDlg {
public:
    static constexpr int kTemplate = 140;
    CDataTransDlg(const PageContext &context, const DownloadServices &services, QWidget *parent);
    ~CDataTransDlg() override;
    void OnUpdate(std::uint32_t hint) override;
    DataTransLogic &Logic() { return *m_logic; }
    // The download button with a key mode.
    void OnDownload(int keyMode);

private:
    void Build();
    void Show();

    const DownloadServices &m_services;
    std::unique_ptr<remote::CIsdnportWnd, IsdnportRelease> m_pIsdnport;
    platform::CallbackTarget m_window;
    std::unique_ptr<DataTransLogic> m_logic;
    bool m_showing = false;
};

void RegisterDataTransferPage(DetailPageTable &table, const DownloadServices &services);

} // namespace lcr
