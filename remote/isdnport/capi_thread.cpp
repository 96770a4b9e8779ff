/*
 * Runs a loop that waits, posts one trigger and then waits again until the window has handled it.
 * The flags m_exit and m_outstanding are shared between the two threads under m_lock; m_changed
 * signals their changes, while an eventfd interrupts the wait in poll. The window must answer a
 * trigger with TriggerHandled() or no further one comes, and DestroyThread() ends the loop from
 * either wait and joins the thread.
 */
#include "remote/isdnport/capi_thread.h"

#include "platform/messaging.h"
#include "remote/isdnport/port_trace.h"

#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace remote::isdnport {

CCapiThread::CCapiThread(platform::MessageId trigger, int descriptor)
    : m_trigger(trigger), m_descriptor(descriptor)
{
    m_exitEvent = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

CCapiThread::~CCapiThread()
{
    DestroyThread();
    if (m_exitEvent >= 0)
        close(m_exitEvent);
}

bool CCapiThread::Start(platform::Handle owner)
{
    if (m_exitEvent < 0)
        return false;
    m_owner = owner;
    try {
        m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error &) {
        return false;
    }
    return true;
}

void CCapiThread::DestroyThread()
{
    // Back to normal priority, so that it leaves at once even on a busy machine.
    if (m_thread.joinable()) {
        sched_param normal{};
        pthread_setschedparam(m_thread.native_handle(), SCHED_OTHER, &normal);
    }
    {
        std::lock_guard guard(m_lock);
        m_exit = true;
    }
    m_changed.notify_all();
    // The thread may be in either wait: the condition variable wakes WaitUntilHandled, the event
    // wakes poll.
    if (m_exitEvent >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] auto written = write(m_exitEvent, &one, sizeof one);
    }
    if (m_thread.joinable())
        m_thread.join();
}

void CCapiThread::TriggerHandled()
{
    {
        std::lock_guard guard(m_lock);
        m_outstanding = false;
    }
    m_changed.notify_all();
}

bool CCapiThread::WaitUntilHandled()
{
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [this] { return m_exit || !m_outstanding; });
    return !m_exit;
}

bool CCapiThread::WaitForMessageOrTick()
{
    pollfd fds[2] = {{m_exitEvent, POLLIN, 0}, {m_descriptor, POLLIN, 0}};
    // Without a descriptor poll looks at the exit event alone, and the time-out makes the ticks.
    const nfds_t count = m_descriptor >= 0 ? 2 : 1;
    while (poll(fds, count, kTriggerMs) < 0) {
        if (errno != EINTR)
            break;
    }
    return (fds[0].revents & POLLIN) == 0;
}

void CCapiThread::Run()
{
    // Idle priority: triggers pile up only while the window's thread is busy anyway.
    sched_param idle{};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
    Trace().StateTrace(5, "CCapiThread started");
    while (WaitUntilHandled() && WaitForMessageOrTick()) {
        {
            std::lock_guard guard(m_lock);
            if (m_exit)
                break;
            // Set before the post: a window that handles the trigger at once could otherwise clear
            // the flag before it is set, and the loop would wait for an answer already given.
            m_outstanding = true;
        }
        // A window that has gone drops it; the thread then only waits for its exit.
        platform::postMessage(m_owner, m_trigger, 0, 0);
    }
    Trace().StateTrace(5, "CCapiThread exits");
}

} // namespace remote::isdnport
