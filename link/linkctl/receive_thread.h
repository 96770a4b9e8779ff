#pragma once
// The receive thread: waits for bytes on the port and feeds them to the link core
// until the core terminates or the program ends.

#include <atomic>
#include <thread>

#include "link/core/link_control.h"
#include "link/linkctl/v24_port.h"

namespace linkctl {

class ReceiveThread {
public:
    ReceiveThread(V24Port &port, pabxlink::LinkControl &control) : m_port(port), m_control(control) {}
    ~ReceiveThread() { stop(); }

    bool start();
    void stop();

private:
    void run();

    V24Port &m_port;
    pabxlink::LinkControl &m_control;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
};

} // namespace linkctl
