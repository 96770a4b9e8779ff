#pragma once
// CTmpConnection: a call the manager answered itself to ask the PABX which service
// it calls for. It accepts the PABX's data pipe, sends the identification query
// (0x80, then 0x90, 500 ms each) and hands the call with its pipe to the first
// library that serves the replied code. Its 32-bit id is the call's message
// parameter, so events find it in the manager's chain, never by address.

#include "platform/message_target.h"
#include "remote/chain/chain_link.h"
#include "remote/include/capi_notification.h"
#include "remote/include/isdnport_interface.h"
#include "remote/include/service_lists.h"
#include "remote/remotesvc/service_library.h"

#include <array>
#include <cstdint>

namespace platform {
class StringTable;
}

namespace remotesvc {

inline constexpr std::int64_t kWaitForPipeMs = 2000;
inline constexpr std::int64_t kWaitForReplyMs = 500;

class CTmpConnection final : public remote::CChainLink, public platform::MessageTarget {
public:
    CTmpConnection(statview::StateTracer &trace, const platform::StringTable &texts, remote::CIsdnportWnd &port,
                   remote::StateList &states, ServiceLibraries &libraries, remote::ConnectionId connection,
                   std::uint32_t id, remote::CChainLink *&chain);
    ~CTmpConnection() override;

    std::uint32_t Id() const { return m_dwValue; }
    remote::ConnectionId Connection() const { return m_connection; }
    // The call was answered: the PABX has 2000 ms to open its pipe.
    void StartWaitingForPipe();
    // DATAPIPE_OPEN: accept the pipe and wait for it again.
    void AnswerDataPipe(remote::DataPipeId pipe);
    void SendIdentificationQuery();
    // True when the call went to a library (the connection is then to be deleted).
    bool ReceiveIdentificationData(const remote::DataPipeReceiveRecord &record);

protected:
    platform::LResult onMessage(const platform::Message &message) override;

private:
    void StopTimer();
    void StartTimer(std::int64_t ms);
    void Fail(unsigned text);

    statview::StateTracer &m_traceRef;
    const platform::StringTable &m_texts;
    remote::CIsdnportWnd &m_port;
    remote::StateList &m_states;
    ServiceLibraries &m_libraries;
    remote::ConnectionId m_connection;
    remote::DataPipeId m_pipe = remote::kNoDataPipe;
    bool m_timer = false;
    int m_nextIdentifier = -1;
    std::array<std::uint8_t, 7> m_query{};
};

} // namespace remotesvc
