#pragma once
// The transfer over the computer-telephony link (link service 0x42): the transport connect
// (PI-TPDU), the BCC login, block 24, the 40 provider slots of block 27, the LCR table in parts,
// the download request and the logout, as one state machine on the shared transfer frame.
//
// Jobs: a send writes settings, providers and table, then logs out or (with m_bPabxDownload)
// asks the PABX to fetch the table from the data server and reads that table back into the
// read-back document; a read reads them all; a download request reads the table and, when it is
// missing or refused, writes settings and providers and asks for the download.

#include "lcr/link/cti_link.h"
#include "lcr/link/transfer_engine.h"

#include <string>

namespace lcr {

class CtiTransfer : public TransferEngine {
public:
    enum PhaseValue : std::uint32_t {
        kPhaseOpened = 0x10,
        kPhasePiSent = 0x20,
        kPhaseLoginSent = 0x30,
        kPhaseSettings = 0x40,
        kPhaseProviders = 0x50,
        kPhaseTableRequest = 0x70,
        kPhaseTableParts = 0x80,
        kPhaseTableDone = 0x90,
        kPhaseDownloadRequest = 0xA0,
        kPhaseLogout = 0xB0,
    };
    static constexpr int kConnectTimeoutMs = 30000, kReplyTimeoutMs = 5000, kDownloadTimeoutMs = 40000;
    // The logout's result after a failure: the failure display follows its answer.
    static constexpr int kResultFailed = 42;

    // `userName` is the login name ("" when unknown).
    CtiTransfer(TransferView &view, CtiLink &link, const platform::Clock &clock, const platform::StringTable &texts,
                std::string userName);

    void Start() override;
    void Cancel() override;
    void Retry() override;
    // An event of "CTI_LayerII_Event" (its lParam).
    void OnLinkEvent(std::uint32_t event);
    // The id of the link's notification message, 0 until the service was opened.
    std::uint32_t MessageId() const { return m_messageId; }
    std::uint8_t SessionReference() const { return m_reference; }

protected:
    void OnTimer() override;
    const char *ClassName() const override { return "CInterfaceCti"; }

private:
    static constexpr int kContinue = 0, kPartDone = 0x90, kFailed = -1;

    int RunStep();
    void AfterProviders();
    void TableComplete();
    void HandleStepResult(int result);

    // Steps: each sends its frame or takes the answer; kContinue, kPartDone or kFailed.
    int SendBccConnect();
    int ReceiveBccConnect();
    int SendBccLogin();
    int ReceiveBccLogin();
    int SendSettings();
    int ReceiveSettings();
    int SendProvider();
    int ReceiveProvider();
    int SendLCRTable(bool first);
    int ReceiveLCRTable();
    int SendLCRTableDownloadRequest();
    int ReceiveLCRTableDownloadConf();
    bool SendBccLogout();
    void ReceiveBccLogout();

    // Ends the session with a logout of result `result`; false when it could not be sent.
    bool LogoutWith(int result);
    void FinishAfterLogout();
    void Fail();
    void FailureDisplay(bool afterLogout);

    bool SendRaw(ByteView frame, const char *what, std::size_t dumpLimit = 20);
    bool SendDataFrame(ByteView dataFrame, const char *what, std::size_t dumpLimit = 20);
    ByteView Receive();
    std::optional<DataFrameView> ReceiveDataFrame();
    void TraceStep(const char *name) const;
    void UpdateTableProgress();

    CtiLink &m_link;
    std::string m_userName;
    std::uint32_t m_messageId = 0;
    std::uint8_t m_reference = 0;
    bool m_bPabxDownload = false;
    int m_slot = 0;
    std::size_t m_tableOffset = 0, m_offsetAtUpdate = 0;
    bool m_tableEnded = false;
    std::uint32_t m_tableTotal = 0;
    ByteVector m_tableIn;
    std::int64_t m_retryTick = 0;
    int m_logoutResult = kResultOk;
    bool m_connectionOpen = false;
};

} // namespace lcr
