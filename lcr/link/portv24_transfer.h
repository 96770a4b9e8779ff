#pragma once
// The transfer of the LCR data through the serial link protocol library (CInterfacePortV24):
// once the port is ready the settings go out; the PABX asks for the table (0x02), and for a send
// says when it is ready for it (0x03); the table follows in parts of 25 bytes, each acknowledged
// (0x05), then the end (0x07) and its acknowledgement (0x08). A read takes the PABX's parts,
// acknowledging each, until the PABX ends the table (0x08). One state machine on the shared
// transfer frame, driven by the library's notifications.

#include "lcr/link/port_v24.h"
#include "lcr/link/transfer_engine.h"

namespace lcr {

class PortV24Transfer : public TransferEngine {
public:
    enum PhaseValue : std::uint32_t {
        kPhaseOpened = 0x10,
        kPhaseSettings = 0x30,
        kPhaseAwaitRequest = 0x40,
        kPhaseAwaitReady = 0x50,
        kPhaseParts = 0x60,
        kPhaseEnd = 0x70,
    };
    static constexpr int kConnectTimeoutMs = 30000, kReplyTimeoutMs = 5000;
    // The library's port and rate arguments (COM2, 9600 baud).
    static constexpr std::uint32_t kPortNumber = 2, kRateCode = 5;

    PortV24Transfer(TransferView &view, PortV24Link &port, platform::Handle window, const platform::Clock &clock,
                    const platform::StringTable &texts);
    ~PortV24Transfer() override;

    void Start() override;
    void Cancel() override;
    void Retry() override;
    // The library's notification: its event (lParam).
    void OnPortEvent(std::uint32_t event);
    std::uint32_t MessageId() const { return m_messageId; }

protected:
    void OnTimer() override;
    const char *ClassName() const override { return "CInterfacePortV24"; }

private:
    static constexpr int kContinue = 0, kTableDone = 0x90, kFailed = -1;

    bool OpenPort();
    void ClosePort();
    int RunStep(ByteView message);
    int SendSettings();
    int ReceiveSettingsAnswer(ByteView message);
    int ReceiveLCRTableReq(ByteView message);
    int TableRequested();
    int ReceiveLCRTableReady(ByteView message);
    int SendLCRTable(bool first);
    int ReceiveLCRTable(ByteView message);
    int ReceiveTablePart(ByteView message);
    int SendLCRTableEnd();
    int ReceiveLCRTableEnd(ByteView message);
    void Finish();
    void Fail();
    bool Send(const ByteVector &message, const char *what);

    PortV24Link &m_port;
    platform::Handle m_window;
    std::uint32_t m_messageId = 0;
    bool m_portOpen = false;
    bool m_failed = false;
    std::uint8_t m_sequence = 0;
    std::size_t m_offset = 0, m_partLength = 0, m_offsetAtUpdate = 0;
    int m_repeats = 0;
    std::uint32_t m_estimate = 0;
    ByteVector m_tableIn;
};

} // namespace lcr
