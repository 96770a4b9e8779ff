#pragma once
// CAppChain: one client program of a service kind, registered or started by
// Pabxsvc and not registered yet. Its chain value is the program's registered
// window; a started program is known by its process id until it registers.

#include "platform/message.h"
#include "remote/chain/chain_link.h"

#include <cstdint>
#include <string>
#include <sys/types.h>

namespace pabxsvc {

class CLayer6;

class CAppChain : public remote::CChainLink {
public:
    CAppChain(statview::StateTracer &trace, platform::Handle window, std::string application, bool multiple);

    platform::Handle Window() const { return m_dwValue; }
    // The process the layers take per-connection messages from for this client
    // before they know its connection window: the registered window's, else the
    // started one's.
    pid_t ClientProcess() const;

    std::string m_application;
    bool m_multiple = false;
    CLayer6 *m_pPendingLayer = nullptr;
    pid_t m_processId = 0; // started, not registered yet
    std::uint32_t m_connections = 0;
};

} // namespace pabxsvc
