#pragma once
// CCapiThread: the port's polling thread, the only other thread of the port. It
// knows the owner's window handle and CAPI's message descriptor, nothing else of
// the owner. It posts "CAPI trigger" as soon as the descriptor is readable (and
// every 50 ms, the clock of the port's time-outs), with at most one trigger
// outstanding: after a trigger it waits until the window has taken the messages
// (TriggerHandled), so a waiting message never makes it spin.

#include "platform/message.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace remote::isdnport {

class CCapiThread {
public:
    static constexpr int kTriggerMs = 50;

    // descriptor: readable while a message waits; -1 when CAPI offers none (then
    // only the 50 ms trigger runs).
    CCapiThread(platform::MessageId trigger, int descriptor);
    ~CCapiThread(); // DestroyThread when still running
    CCapiThread(const CCapiThread &) = delete;
    CCapiThread &operator=(const CCapiThread &) = delete;

    // Made before the owner's window exists; runs once it has one. False when the
    // thread cannot be had.
    bool Created() const { return m_exitEvent >= 0; }
    bool Start(platform::Handle owner);
    // Sets the exit event and waits until the thread has finished.
    void DestroyThread();
    // Called by the window after each trigger it handled.
    void TriggerHandled();

private:
    void Run();
    // Waits until no trigger is outstanding; false when the thread is to end.
    bool WaitUntilHandled();
    // Waits up to kTriggerMs for the descriptor or the exit event; false on exit.
    bool WaitForMessageOrTick();

    platform::Handle m_owner = 0;
    platform::MessageId m_trigger;
    int m_descriptor;
    int m_exitEvent = -1;
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_exit = false;
    bool m_outstanding = false;
    std::thread m_thread;
};

} // namespace remote::isdnport
