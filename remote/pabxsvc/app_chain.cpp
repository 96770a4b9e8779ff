/*
 * Builds the entry of one client program and finds its process, preferring the registered window.
 */
#include "remote/pabxsvc/app_chain.h"

#include "platform/messaging.h"
#include "remote/statview/state_trace.h"

namespace pabxsvc {

CAppChain::CAppChain(statview::StateTracer &trace, platform::Handle window, std::string application, bool multiple)
    : CChainLink(trace, window), m_application(std::move(application)), m_multiple(multiple)
{
    m_trace.StateTrace(1, "CAppChain::Constructor[0x%8.8X]", remote::TraceAddress(this));
}

pid_t CAppChain::ClientProcess() const
{
    // The id kept from the start counts only while the chain value is 0.
    if (m_dwValue != 0)
        return platform::targetProcessId(m_dwValue);
    return m_processId;
}

} // namespace pabxsvc
