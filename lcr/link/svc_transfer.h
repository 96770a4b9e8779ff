#pragma once
// The transfer over the client service library (CInterfaceSvc): the library's LCR service sets up
// an ISDN connection to the PABX's service side, which does the transport and the login; this
// side exchanges bare data frames. The router variant first writes or reads block 100 (base
// settings) and block 15 (access settings), carries three more bytes in block 24, and after a
// download request lets the PABX call back: hang-up with reason 1, a wait of 40000 ms, the
// call-back connection with the numbers the library reported, and the table read again.

#include "lcr/link/transfer_engine.h"
#include "protocol/svc/svc_interface.h"

#include <array>

namespace lcr {

class SvcTransfer : public TransferEngine {
public:
    enum PhaseValue : std::uint32_t {
        kPhaseConnecting = 0x10,
        kPhaseSettings = 0x20,
        kPhaseProviders = 0x30,
        kPhaseTableRequest = 0x50,
        kPhaseTableParts = 0x60,
        kPhaseTableDone = 0x70,
        kPhaseDownloadRequest = 0x80,
        kPhaseAwaitCallBack = 0x90,
        kPhaseBaseSettings = 0xA0,
        kPhaseRmaSettings = 0xB0,
    };
    static constexpr int kConnectTimeoutMs = 30000, kReplyTimeoutMs = 5000, kCallBackWaitMs = 40000;
    static constexpr std::uint32_t kDisconnected = 0x01000000;
    // The most table bytes in one part.
    static constexpr std::size_t kPartLength = 1000;

    // `service`: the library's LCR interface, none when the library or its object is missing.
    SvcTransfer(TransferView &view, svc::CSvcInterface *service, platform::Handle window, bool router,
                const platform::Clock &clock, const platform::StringTable &texts);

    void Start() override;
    void Cancel() override;
    void Retry() override;
    // The library's notification message.
    void OnSvcNotify(platform::WParam wParam, platform::LParam lParam);
    std::uint32_t MessageId() const { return m_messageId; }

protected:
    void OnTimer() override;
    const char *ClassName() const override { return "CInterfaceSvc"; }

private:
    static constexpr int kContinue = 0, kPartDone = 0x70, kFailed = -1;

    void HandleStepResult(int result);
    int RunStep(std::size_t length);
    void AfterProviders();
    void TableComplete();
    void Finish();
    void FailureDisplay();

    int SendBaseSettings();
    int ReceiveBaseSettings(const DataFrameView &frame);
    int SendRmaSettings();
    int ReceiveRmaSettings(const DataFrameView &frame);
    int SendSettings();
    int ReceiveSettings(const DataFrameView &frame);
    int SendProvider();
    int ReceiveProvider(const DataFrameView &frame);
    int SendLCRTable(bool first);
    int ReceiveLCRTable(const DataFrameView &frame);
    int SendLCRTableDownloadRequest();
    int ReceiveLCRTableDownloadConf(const DataFrameView &frame);

    bool Send(ByteView frame, const char *what, std::size_t dumpLimit = 20);
    void Disconnect(std::uint32_t reason);
    void TraceStep(const char *name) const;
    void UpdateTableProgress();

    svc::CSvcInterface *m_service;
    platform::Handle m_window;
    bool m_router;
    std::uint32_t m_messageId = 0;
    bool m_open = false;
    std::uint32_t m_connection = 0;
    bool m_hasConnection = false; // a handle from Connect that is not forgotten yet
    std::array<char, svc::kConnectionNumberSize> m_numberA{}, m_numberB{};
    bool m_bPabxDownload = false;
    int m_slot = 0;
    std::size_t m_tableOffset = 0, m_offsetAtUpdate = 0;
    bool m_tableEnded = false;
    std::uint32_t m_tableTotal = 0;
    ByteVector m_tableIn;
};

} // namespace lcr
