/*
 * Carries the client library's calls for one service kind to the service master and turns what
 * comes back into notifications posted to the caller's window. Open registers a hidden target, and
 * its existence is what the later calls take as "open". Outgoing and offered calls both become
 * entries in one map keyed by handle, each with its own session, receive queue and child target.
 * Messages pass a sender check, then the connection is looked up by handle, the session decodes
 * them and the caller is told. Forget takes a connection out of the map, but its memory is kept
 * while one of the message handlers is running.
 */
#include "remote/svcclient/svc_client.h"

#include "remote/svcclient/dial_string.h"
#include "remote/svcclient/library_context.h"

#include "platform/folders.h"
#include "platform/messaging.h"
#include "platform/registered_messages.h"
#include "remote/include/service_kinds.h"
#include "remote/include/service_notification.h"
#include "remote/pabxsvc/config_dialog.h"
#include "remote/pabxsvc/config_dialog_widget.h"
#include "remote/pabxsvc/kind_settings.h"
#include "remote/statview/shared_messages.h"

#include <QApplication>
#include <QDialog>

#include <algorithm>
#include <cstring>

namespace svcclient {

namespace {

statview::StateTracer &Trace() { return Library().Trace(); }

// The index goes straight into the kind table, so it must be a valid one from construction on.
pabxsvc::KindSettings SettingsOf(std::uint32_t serviceIndex)
{
    return pabxsvc::KindSettings(Library().App(), std::string(remote::kServiceKinds[serviceIndex].section));
}

// Overwrites a secret before its memory is given back.
void Wipe(std::string &text)
{
    std::fill(text.begin(), text.end(), '\0');
    text.clear();
}

// The buffer must hold kConnectionNumberSize bytes. Clearing it first and copying at most one byte
// less leaves a terminating zero even when the number is too long and gets cut.
void CopyNumber(const std::string &number, char *buffer)
{
    std::memset(buffer, 0, svc::kConnectionNumberSize);
    number.copy(buffer, svc::kConnectionNumberSize - 1);
}

} // namespace

SvcClient::SvcClient(std::uint32_t serviceIndex)
    : m_serviceIndex(serviceIndex), m_serviceMessage(statview::SharedMessages().zynServiceNotification)
{
}

SvcClient::~SvcClient() = default;

// The destructor is private, so this is how callers end the object, which must come from new.
// Close runs first, while the master can still be told; the pointer is dead afterwards.
int SvcClient::Release()
{
    Close();
    delete this;
    return 0;
}

// Process 0 stands for "not registered" and matches nothing, so messages before Open and after
// Close are refused.
bool SvcClient::FromMaster(const platform::Message &message) const
{
    return m_masterProcess != 0 && message.senderPid == m_masterProcess;
}

int SvcClient::Open(platform::Handle notifyWindow, std::uint32_t *messageId, std::uint32_t)
{
    Trace().StateTrace(1, "Open[%s]", std::string(remote::kServiceKinds[m_serviceIndex].section).c_str());
    if (messageId == nullptr)
        return kFailed;
    // A repeated Open registers nothing again. It changes the window for later connections;
    // existing ones keep the window they were given when added.
    if (IsOpen()) {
        m_notifyWindow = notifyWindow;
        *messageId = m_notifyMessage;
        return 0;
    }
    const platform::Handle master = platform::findTarget(std::nullopt, std::string_view(kMasterTitle));
    const pid_t masterProcess = master != 0 ? platform::targetProcessId(master) : 0;
    if (masterProcess == 0) {
        Trace().StateTrace(2, "Open: no service master");
        return kNoMaster;
    }
    m_notifyMessage = platform::registerMessage(kNotificationName);
    if (m_notifyMessage == 0)
        return kFailed;
    // Set before SVC_REGISTER goes out, because FromMaster refuses messages as long as the process
    // is 0.
    m_master = master;
    m_masterProcess = masterProcess;
    m_registered = std::make_unique<platform::CallbackTarget>(
        "SvcClient", "", [this](const platform::Message &m) { return OnRegisteredMessage(m); });
    const platform::SendResult answer =
        platform::sendMessage(m_master, m_serviceMessage,
                              remote::MakeSvcCommand(remote::SVC_REGISTER, static_cast<std::uint16_t>(m_serviceIndex)),
                              m_registered->handle());
    // Delivery alone decides here; the master's answer value is not looked at. Dropping
    // m_registered makes IsOpen false again, so a later Open starts from the beginning.
    if (!answer.delivered()) {
        Trace().StateTrace(2, "Open: the service master does not answer");
        m_registered.reset();
        m_master = 0;
        m_masterProcess = 0;
        return kNoMaster;
    }
    m_notifyWindow = notifyWindow;
    *messageId = m_notifyMessage;
    return 0;
}

int SvcClient::Close()
{
    if (!IsOpen())
        return 0;
    Trace().StateTrace(1, "Close[%s]", std::string(remote::kServiceKinds[m_serviceIndex].section).c_str());
    // Forget erases from m_connections, so the handles are collected first instead of erasing
    // under the running iteration.
    std::vector<std::uint32_t> handles;
    for (const auto &[handle, connection] : m_connections)
        handles.push_back(handle);
    for (std::uint32_t handle : handles) {
        Connection &connection = *m_connections.at(handle);
        if (!connection.ended)
            connection.session.Disconnect(false);
        Forget(handle);
    }
    // The process is compared again because the master may have gone since Open and its handle may
    // no longer belong to it. The message names the registered target, so that target is released
    // afterwards.
    if (m_master != 0 && platform::targetProcessId(m_master) == m_masterProcess)
        platform::sendMessage(m_master, m_serviceMessage,
                              remote::MakeSvcCommand(remote::SVC_UNREGISTER, static_cast<std::uint16_t>(m_serviceIndex)),
                              m_registered->handle());
    if (m_handling == 0)
        m_retired.clear();
    m_registered.reset();
    m_master = 0;
    m_masterProcess = 0;
    return 0;
}

// User name and password come from the kind's settings, the application from the path of the
// running program.
Credentials SvcClient::KindCredentials() const
{
    pabxsvc::KindSettings settings = SettingsOf(m_serviceIndex);
    return {settings.UserName(), settings.Password(), platform::programPath().string()};
}

// A result of 0 means the request was taken; the connection itself is reported later with
// SVC_CONNECTED. With a nonzero flag both numbers come from the kind's settings and the arguments
// are ignored. Otherwise numberA is the called and numberB the calling number, null counting as
// empty: "123" and "42" call 123 as 42.
int SvcClient::Connect(std::uint32_t *handle, std::uint32_t, const char *numberA, const char *numberB, std::uint32_t,
                       std::uint32_t, platform::Handle window, std::uint32_t flag)
{
    if (handle == nullptr || !IsOpen())
        return kFailed;
    if (m_master == 0)
        return kNoMaster;
    std::string called, calling;
    if (flag != 0) {
        pabxsvc::KindSettings settings = SettingsOf(m_serviceIndex);
        called = settings.Get(pabxsvc::kEntryOutCalledNumber);
        calling = settings.Get(pabxsvc::kEntryOutCallingNumber);
    } else {
        called = numberA ? numberA : "";
        calling = numberB ? numberB : "";
    }
    if (!IsDialString(called) || !IsDialString(calling)) {
        Trace().StateTrace(2, "Connect: a number is no dial string");
        return kNotADialString;
    }
    // Added before the master is asked, since the request names the connection's own target. A
    // window of 0 falls back to the one given to Open.
    Connection &connection = Add(false, window != 0 ? window : m_notifyWindow);
    Credentials credentials = KindCredentials();
    const int result =
        connection.session.Connect(m_master, static_cast<std::uint16_t>(m_serviceIndex), connection.target->handle(),
                                   {calling, called, credentials.userName, credentials.password,
                                    credentials.application});
    Wipe(credentials.password);
    // The master's own numbers, such as 20 or 25, go to the caller unchanged, while kNotReached
    // (-1) becomes kFailed. The caller's handle is left unwritten.
    if (result != 0) {
        Trace().StateTrace(2, "Connect: refused, %d", result);
        Forget(connection.handle);
        return result == ServiceSession::kNotReached ? kFailed : result;
    }
    *handle = connection.handle;
    return 0;
}

// Takes one answer per offered call. Null arguments keep the kind's settings, and credentials go
// along with a refusal too. If Respond fails, answered stays false and the caller may try again.
int SvcClient::ConnectResp(std::uint32_t handle, std::uint32_t, std::uint32_t accept, const char *userName,
                           const char *text, std::uint32_t)
{
    Connection *connection = Find(handle);
    if (connection == nullptr || !connection->incoming || connection->answered || connection->ended)
        return kFailed;
    Credentials credentials = KindCredentials();
    if (userName != nullptr)
        credentials.userName = userName;
    if (text != nullptr) {
        Wipe(credentials.password);
        credentials.password = text;
    }
    const bool sent = connection->session.Respond(connection->target->handle(), accept != 0, credentials);
    Wipe(credentials.password);
    if (!sent)
        return kFailed;
    connection->answered = true;
    return 0;
}

int SvcClient::SendData(std::uint32_t handle, const std::uint8_t *data, std::uint32_t length, std::uint32_t)
{
    Connection *connection = Find(handle);
    if (connection == nullptr || connection->ended || (data == nullptr && length != 0))
        return kFailed;
    // 2038 bytes still go to the session; 2039 return 36, the same number the layer uses for a
    // refused block.
    if (length > kMaxBlockLength)
        return kBlockTooLong;
    // The id moves on even when sending fails. It starts at 1 and, being 16 bits wide, goes from
    // 65535 to 0.
    const int result = connection->session.Send({data, length}, connection->nextDataId++);
    return result == ServiceSession::kNotReached ? kFailed : result;
}

// The ended flag is not tested, so blocks that arrived before the layer ended the service can
// still be read until Disconnect. Errors give -1, because kFailed (1) would look like an ordinary
// result.
int SvcClient::ReceiveData(std::uint32_t handle, std::uint8_t *buffer, std::uint32_t size, std::uint32_t)
{
    Connection *connection = Find(handle);
    if (connection == nullptr || (buffer == nullptr && size != 0))
        return -1;
    return static_cast<int>(connection->received.Read({buffer, size}));
}

// An ended session is not told again, but the caller still has to come here, or to Close, to drop
// the connection. Unread blocks are lost and the handle is unknown afterwards.
int SvcClient::Disconnect(std::uint32_t handle, std::uint32_t immediately)
{
    Connection *connection = Find(handle);
    if (connection == nullptr)
        return kFailed;
    if (!connection->ended)
        connection->session.Disconnect(immediately != 0);
    // Must come before Forget, which may free the connection that Notify reads.
    Notify(*connection, remote::SVC_DISCONNECT);
    Forget(handle);
    return 0;
}

// For an offered call from 123 to 42, A becomes "123" and B "42". Both buffers must have
// kConnectionNumberSize bytes.
int SvcClient::GetConnectionNumbers(std::uint32_t handle, char *numberA, char *numberB, std::uint32_t,
                                    std::uint32_t)
{
    Connection *connection = Find(handle);
    if (connection == nullptr || numberA == nullptr || numberB == nullptr)
        return kFailed;
    // A: the other side's number, B: our own.
    const ServiceSession &session = connection->session;
    CopyNumber(connection->incoming ? session.CallingNumber() : session.CalledNumber(), numberA);
    CopyNumber(connection->incoming ? session.CalledNumber() : session.CallingNumber(), numberB);
    return 0;
}

// Needs a running QApplication, not just a core application, and loaded texts. It blocks until the
// dialog is closed; cancelling returns kFailed as well.
int SvcClient::ConfigDialog(platform::Handle)
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()) == nullptr || !Library().LoadTexts())
        return kFailed;
    pabxsvc::CSvcApp &app = Library().App();
    pabxsvc::KindSettings settings = SettingsOf(m_serviceIndex);
    pabxsvc::CSvcConfigDlg logic(settings, app.Texts().text(remote::kServiceKinds[m_serviceIndex].nameString),
                                 app.Texts().text(12));
    logic.OnInitDialog();
    // Declared after logic so that the widget made from it is destroyed first.
    std::unique_ptr<QDialog> dialog(pabxsvc::MakeConfigDialogWidget(logic));
    return dialog->exec() == QDialog::Accepted ? 0 : kFailed;
}

SvcClient::Connection *SvcClient::Find(std::uint32_t handle)
{
    const auto it = m_connections.find(handle);
    return it == m_connections.end() ? nullptr : it->second.get();
}

// Needs an open client, as the new target is a child of m_registered.
SvcClient::Connection &SvcClient::Add(bool incoming, platform::Handle notifyWindow)
{
    auto connection = std::make_unique<Connection>();
    connection->handle = Library().NextHandle();
    connection->incoming = incoming;
    connection->notifyWindow = notifyWindow;
    const std::uint32_t handle = connection->handle;
    // The handler captures the handle, not a pointer, so a message that comes after Forget finds
    // no connection and is dropped.
    connection->target = std::make_unique<platform::CallbackTarget>(
        "SvcClientConnection", "",
        [this, handle](const platform::Message &m) { return OnConnectionMessage(handle, m); },
        m_registered->handle());
    // The reference stays valid after the move into the map, because the Connection itself stays
    // where it is on the heap.
    Connection &added = *connection;
    m_connections[handle] = std::move(connection);
    return added;
}

void SvcClient::Forget(std::uint32_t handle)
{
    const auto it = m_connections.find(handle);
    if (it == m_connections.end())
        return;
    it->second->session.Close();
    it->second->received.Clear();
    // A handler further up the stack may still be using this connection or its target, so
    // ownership moves to m_retired until the outermost handler ends. Otherwise the erase below
    // frees it at once.
    if (m_handling > 0)
        m_retired.push_back(std::move(it->second));
    m_connections.erase(it);
}

// Posted rather than sent, so the handlers do not wait for the caller's window.
void SvcClient::Notify(const Connection &connection, std::uint16_t code, std::uint16_t value) const
{
    platform::postMessage(connection.notifyWindow, m_notifyMessage, svc::NotificationWord(code, value),
                          connection.handle);
}

platform::LResult SvcClient::OnRegisteredMessage(const platform::Message &message)
{
    if (message.id != m_serviceMessage)
        return 0;
    if (!FromMaster(message)) {
        Trace().StateTrace(2, "message of process %d refused", static_cast<int>(message.senderPid));
        return 0;
    }
    ++m_handling;
    switch (remote::LowWord(message.wParam)) {
    case remote::SVC_CONNECT_IND: OnConnectIndication(static_cast<platform::Handle>(message.lParam)); break;
    case remote::SVC_UNREGISTER:
        // The service library has closed: no master to ask any more.
        Trace().StateTrace(2, "SVC_UNREGISTER: the service master has gone");
        // The target and m_masterProcess stay, so existing connections still accept messages of
        // that process. Connect returns kNoMaster from here on, and Close skips SVC_UNREGISTER.
        m_master = 0;
        break;
    default: break;
    }
    if (--m_handling == 0)
        m_retired.clear();
    return 0;
}

void SvcClient::OnConnectIndication(platform::Handle layerWindow)
{
    // The handle is just a number from the message, so its owner is checked before a session is
    // attached to it.
    if (platform::targetProcessId(layerWindow) != m_masterProcess) {
        Trace().StateTrace(2, "SVC_CONNECT_IND: the layer 0x%8.8X is not the master's", layerWindow);
        return;
    }
    Connection &connection = Add(true, m_notifyWindow);
    // Attach reads the call's numbers before the caller is notified, so GetConnectionNumbers can
    // be used as soon as the notification arrives. The answer follows separately through
    // ConnectResp.
    if (!connection.session.Attach(layerWindow)) {
        Trace().StateTrace(2, "SVC_CONNECT_IND: no objects of the layer 0x%8.8X", layerWindow);
        Forget(connection.handle);
        return;
    }
    Notify(connection, svc::SVC_CONNECT_IND);
}

platform::LResult SvcClient::OnConnectionMessage(std::uint32_t handle, const platform::Message &message)
{
    Connection *connection = Find(handle);
    if (connection == nullptr || message.id != m_serviceMessage)
        return 0;
    if (!FromMaster(message)) {
        Trace().StateTrace(2, "message of process %d refused", static_cast<int>(message.senderPid));
        return 0;
    }
    // Copies a waiting block into the session and yields nothing for messages that are not from
    // this session's layer.
    const auto notification = connection->session.OnNotification(message);
    if (!notification)
        return 0;
    ++m_handling;
    switch (notification->code) {
    case remote::SVC_CONNECTED: Notify(*connection, svc::SVC_CONNECTED); break;
    case remote::SVC_DATASENT: Notify(*connection, svc::SVC_DATASENT); break;
    case remote::SVC_DATARECEIVED:
        // Empties the session's queue, with one notification per block: 300 bytes are announced
        // with the value 300. The length is taken before the move empties the vector, and the push
        // comes first so that the data is there when the caller reads. An empty block is queued
        // but not announced.
        while (auto block = connection->session.TakeReceived()) {
            const auto length = static_cast<std::uint16_t>(block->bytes.size());
            connection->received.Push(std::move(block->bytes));
            if (length > 0)
                Notify(*connection, svc::SVC_DATARECEIVED, length);
        }
        break;
    case remote::SVC_DISCONNECT:
        // Keeps Disconnect and Close from sending the layer another disconnect. The connection
        // stays in the map so that received blocks remain readable.
        connection->ended = true;
        connection->session.Close();
        Notify(*connection, svc::SVC_DISCONNECT_IND, notification->value);
        break;
    // Traced only; the caller gets no notification of it.
    case remote::SVC_ERROR:
        Trace().StateTrace(2, "SVC_ERROR %d", static_cast<int>(notification->lParam));
        break;
    default: break;
    }
    if (--m_handling == 0)
        m_retired.clear();
    return 0;
}

} // namespace svcclient
