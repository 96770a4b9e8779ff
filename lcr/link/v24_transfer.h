#pragma once
// The transfer of the LCR data as ASCII records over the serial line (CInterfaceV24), send
// only: the PABX's greeting, its acknowledgement, the LCR switch, the settings, and with a
// table the data connect, the go-ahead, the data records of 25 bytes, then the end record; the
// PABX answers each record with ACK or NAK. One state machine on the shared transfer frame,
// driven by the serial library's kMsgCommNotify.

#include "lcr/link/sio_line.h"
#include "lcr/link/transfer_engine.h"

namespace lcr {

class V24Transfer : public TransferEngine {
public:
    enum PhaseValue : std::uint32_t {
        kPhaseAwaitGreeting = 0x10,
        kPhaseSwitch = 0x20,
        kPhaseSettings = 0x30,
        kPhaseDataConnect = 0x40,
        kPhaseAwaitGo = 0x50,
        kPhaseData = 0x60,
        kPhaseEnd = 0x70,
        kPhaseFailed = 0xA0,
    };
    static constexpr int kConnectTimeoutMs = 30000, kReplyTimeoutMs = 5000, kGreetingPauseMs = 300;

    V24Transfer(TransferView &view, SioLine &line, platform::Handle window, const platform::Clock &clock,
                const platform::StringTable &texts);

    void Start() override;
    void Cancel() override;
    void Retry() override;
    // kMsgCommNotify: characters have come.
    void OnCommNotify();

protected:
    void OnTimer() override;
    const char *ClassName() const override { return "CInterfaceV24"; }

private:
    static constexpr int kContinue = 0, kFailed = -1;

    int RunStep();
    int ReceiveConnect();
    int ReceiveAcknowledged();
    int ReceiveLCRDataReady();
    int StartDataRecords();
    int SendLCRSwitch();
    int SendSettings();
    int SendLCRDataConnect();
    int SendDataRecord();
    int SendDisconnect();
    void Finish();
    void Fail();

    // Appends what the line gives to the collected bytes (at most 1024 with the zero byte);
    // the bytes read this time.
    ByteView ReadMore();
    bool SendRecord(const ByteVector &record, const char *what);
    void ClosePort();

    SioLine &m_line;
    platform::Handle m_window;
    std::size_t m_collected = 0;
    std::size_t m_offset = 0;
    bool m_portOpen = false;
    bool m_pausing = false; // the wait after the greeting runs on the timer
};

} // namespace lcr
