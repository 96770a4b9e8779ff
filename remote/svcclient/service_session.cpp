/*
 * Runs the client's side of one service connection through shared areas, each with its mutex, and
 * window messages. Outgoing data is written to the send area under its mutex, then a message
 * announces it; blocks the layer announces are copied from the receive area into a queue. A
 * session starts with Connect, or with Attach and then Respond on an existing layer window. The
 * owner passes messages to OnNotification and fetches queued blocks with TakeReceived. Close
 * clears the send area and forgets the layer.
 */
#include "remote/svcclient/service_session.h"

#include "platform/messaging.h"
#include "remote/include/service_notification.h"
#include "remote/statview/shared_messages.h"

#include <algorithm>
#include <cstring>

namespace svcclient {

namespace {
// Abandoned counts as held too: the lock was got, only its former owner ended without releasing
// it, so it must be unlocked like any other.
bool Holds(platform::LockResult result)
{
    return result == platform::LockResult::Locked || result == platform::LockResult::Abandoned;
}
} // namespace

ServiceSession::ServiceSession() : m_message(statview::SharedMessages().zynServiceNotification) {}

ServiceSession::~ServiceSession() { Close(); }

void ServiceSession::Close()
{
    if (m_objects.isOpen()) {
        // Nothing of a login stays in the area.
        auto &mutex = m_objects.sendMutex();
        const bool held = Holds(mutex.lock(kTimeoutMs));
        std::fill(m_objects.send().begin(), m_objects.send().end(), std::uint8_t{0});
        if (held)
            mutex.unlock();
    }
    // m_received is left alone, so blocks queued earlier can still be taken.
    m_objects.close();
    m_layerWindow = 0;
    m_layerProcess = 0;
}

// False when the lock is not had within kTimeoutMs or the strings cannot be written; both callers
// then close the session.
bool ServiceSession::WriteStrings(const std::vector<std::string> &strings)
{
    auto &mutex = m_objects.sendMutex();
    if (!Holds(mutex.lock(kTimeoutMs)))
        return false;
    const bool written = remote::WriteAreaStrings(m_objects.send(), strings);
    mutex.unlock();
    return written;
}

int ServiceSession::Connect(platform::Handle master, std::uint16_t serviceIndex, platform::Handle connectionWindow,
                            const ConnectRequest &request)
{
    Close();
    if (!m_objects.open(connectionWindow, remote::SessionObjects::Mode::Create))
        return kNotReached;
    // The strings must be in the area before SVC_CONNECT goes out, as the message itself carries
    // only the service index and our window.
    if (!WriteStrings({request.callingNumber, request.calledNumber, request.userName, request.password,
                       request.application})) {
        Close();
        return kNotReached;
    }
    m_calling = request.callingNumber;
    m_called = request.calledNumber;
    // The layer lives in the master's process; it may be gone again before we could
    // ask for its own window's process.
    const pid_t masterProcess = platform::targetProcessId(master);
    const platform::SendResult answer =
        platform::sendMessage(master, m_message, remote::MakeSvcCommand(remote::SVC_CONNECT, serviceIndex),
                              connectionWindow);
    if (!answer.delivered()) {
        Close();
        return kNotReached;
    }
    // A nonzero answer ends the attempt and becomes the caller's result.
    if (answer.result != 0) {
        Close();
        return static_cast<int>(answer.result);
    }
    auto &mutex = m_objects.receiveMutex();
    // If the lock is not had, m_layerWindow is still 0 from the Close above, and the check below
    // ends the attempt.
    if (Holds(mutex.lock(kTimeoutMs))) {
        std::memcpy(&m_layerWindow, m_objects.receive().data(), sizeof m_layerWindow);
        mutex.unlock();
    }
    // Only a layer of the master's own process may be handed our data.
    if (masterProcess == 0 || !m_layerWindow || platform::targetProcessId(m_layerWindow) != masterProcess) {
        Close();
        return kNotReached;
    }
    m_layerProcess = masterProcess;
    return 0;
}

bool ServiceSession::Accept(platform::Handle layerWindow, platform::Handle connectionWindow, bool accept,
                            const Credentials &credentials)
{
    return Attach(layerWindow) && Respond(connectionWindow, accept, credentials);
}

// Opens the objects that already exist for the layer's window. Numbers that cannot be read do not
// make it fail.
bool ServiceSession::Attach(platform::Handle layerWindow)
{
    Close();
    if (!m_objects.open(layerWindow, remote::SessionObjects::Mode::OpenExisting))
        return false;
    m_layerWindow = layerWindow;
    m_layerProcess = platform::targetProcessId(layerWindow);
    auto &mutex = m_objects.receiveMutex();
    if (Holds(mutex.lock(kTimeoutMs))) {
        if (auto numbers = remote::ReadAreaStrings(m_objects.receive(), 2)) {
            m_calling = (*numbers)[0];
            m_called = (*numbers)[1];
        }
        mutex.unlock();
    }
    return true;
}

bool ServiceSession::Respond(platform::Handle connectionWindow, bool accept, const Credentials &credentials)
{
    if (!m_objects.isOpen() || !m_layerWindow)
        return false;
    if (!WriteStrings({credentials.userName, credentials.password, credentials.application})) {
        Close();
        return false;
    }
    // Posted, so true means that the message was queued, not that the layer has acted on it.
    return platform::postMessage(m_layerWindow, m_message,
                                 remote::MakeSvcMessage(remote::SVC_CONNECT_RESP, accept ? 1 : 0), connectionWindow);
}

int ServiceSession::Send(std::span<const std::uint8_t> block, std::uint16_t dataId)
{
    // The length travels as a 16-bit value next to dataId, hence the second limit besides the
    // area's size.
    if (!m_objects.isOpen() || !m_layerWindow || block.size() > remote::kSessionAreaSize || block.size() > 0xFFFF)
        return kNotReached;
    auto &mutex = m_objects.sendMutex();
    if (!Holds(mutex.lock(kTimeoutMs)))
        return kNotReached;
    std::copy(block.begin(), block.end(), m_objects.send().begin());
    // Released before the message goes out, so the lock is not held while the layer's answer is
    // awaited.
    mutex.unlock();
    const platform::SendResult answer =
        platform::sendMessage(m_layerWindow, m_message, remote::MakeSvcMessage(remote::SVC_SENDDATA),
                              remote::MakeSvcDataWord(dataId, static_cast<std::uint16_t>(block.size())));
    return answer.delivered() ? static_cast<int>(answer.result) : kNotReached;
}

// Only tells the layer; the shared objects stay open until Close.
void ServiceSession::Disconnect(bool immediately)
{
    // Sent, not posted: the layer takes it only while our connection window is there, and a
    // client usually closes that window (or ends) right after.
    if (m_layerWindow)
        platform::sendMessage(m_layerWindow, m_message, remote::MakeSvcMessage(remote::SVC_DISCONNECT_IND),
                              immediately ? 1 : 0, kTimeoutMs);
}

std::optional<ReceivedBlock> ServiceSession::CopyWaitingBlock(platform::LParam lParam)
{
    // An lParam of 0x00070010 means block 7 with 16 bytes. The length is limited to the area's
    // size before anything is copied.
    const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(lParam & 0xFFFF),
                                                     remote::kSessionAreaSize);
    auto &mutex = m_objects.receiveMutex();
    if (!Holds(mutex.lock(kTimeoutMs)))
        return std::nullopt;
    ReceivedBlock block;
    block.id = static_cast<std::uint16_t>((lParam >> 16) & 0xFFFF);
    block.bytes.assign(m_objects.receive().begin(), m_objects.receive().begin() + static_cast<std::ptrdiff_t>(length));
    mutex.unlock();
    return block;
}

std::optional<Notification> ServiceSession::OnNotification(const platform::Message &message)
{
    if (message.id != m_message || !m_objects.isOpen())
        return std::nullopt;
    // Only messages from the layer's process count; while m_layerProcess is 0, as during Connect,
    // everything is turned away.
    if (m_layerProcess == 0 || message.senderPid != m_layerProcess)
        return std::nullopt;
    Notification notification{remote::LowWord(message.wParam), remote::HighWord(message.wParam), message.lParam};
    // If the lock is not had, the notification is still returned but no block is queued, so the
    // caller must expect TakeReceived to come back empty.
    if (notification.code == remote::SVC_DATARECEIVED)
        if (auto block = CopyWaitingBlock(message.lParam))
            m_received.push_back(std::move(*block));
    return notification;
}

std::optional<ReceivedBlock> ServiceSession::TakeReceived()
{
    if (m_received.empty())
        return std::nullopt;
    ReceivedBlock block = std::move(m_received.front());
    m_received.pop_front();
    return block;
}

} // namespace svcclient
