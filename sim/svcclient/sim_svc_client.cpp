// The simulated client service library: CSvcInterface objects over the simulator's PABX
// protocol side, with their notifications posted through the platform's loop. Everything runs on
// the caller's loop thread, as the real library's callers use it.

#include "sim/pabx/service_kinds.h"
#include "sim/svcclient/client_interface.h"
#include "sim/svcclient/own_pabx.h"
#include "sim/svcclient/service_session.h"
#include "sim/svcclient/sim_svc_control.h"

#include "platform/messaging.h"
#include "platform/registered_messages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <deque>
#include <map>
#include <memory>
#include <set>

namespace sim::svc {
namespace {

class SimInterface;

// One per process, shared by every interface and by the test control. Its pointers own nothing: an
// interface enters the list in Open and leaves it in Close, which Release also runs, so no deleted
// object stays listed.
struct LibraryState {
    sim::isdn::B3Peer *side = nullptr;
    bool available = true;
    std::multiset<std::string> failures;
    std::vector<std::string> calls;
    std::vector<SimInterface *> interfaces; // in the order they were opened
    // Counted across all interfaces, so a handle names one connection in the whole library and the
    // control can look it up in each interface in turn.
    std::uint32_t nextHandle = 0x101;
};

LibraryState &State()
{
    static LibraryState state;
    return state;
}

std::string Named(const char *operation, std::uint32_t connection)
{
    char text[64];
    std::snprintf(text, sizeof text, "%s %08X", operation, static_cast<unsigned>(connection));
    return text;
}

// Logs the call and says whether a test asked it to fail.
bool Fails(const std::string &operation, std::string logged)
{
    LibraryState &state = State();
    state.calls.push_back(std::move(logged));
    const auto it = state.failures.find(operation);
    if (it == state.failures.end())
        return false;
    // Erasing by iterator removes a single entry of the multiset: two requests to fail "Connect"
    // fail the next two calls, and the third goes through.
    state.failures.erase(it);
    return true;
}

// The user id a service logs in with: its kind's, by service index; the link's own login for an
// index that names no kind.
std::uint8_t UserIdOf(std::uint32_t serviceIndex)
{
    const auto kinds = sim::pabx::ServiceKinds();
    return serviceIndex < kinds.size() ? kinds[serviceIndex].userId : sim::pabx::LinkConfigurationUserId;
}

// One interface as a program holds it. Calls do their PABX work before they return and report the
// outcome by a posted notification, so a 0 from Connect means only that the attempt was made.
// m_message is nonzero exactly while the interface is open, and a connection whose set-up fails is
// removed from m_connections again.
class SimInterface final : public ClientInterface {
public:
    explicit SimInterface(std::uint32_t serviceIndex) : m_serviceIndex(serviceIndex) {}

    int Release() override
    {
        // The base class's destructor is protected, so this is how a caller ends the object. Close
        // must run first, so that live sessions log out and the list drops this pointer; nothing
        // may touch a member after the delete.
        State().calls.push_back("Release");
        Close();
        delete this;
        return 0;
    }

    int Open(platform::Handle notifyWindow, std::uint32_t *messageId, std::uint32_t) override
    {
        if (Fails("Open", "Open") || messageId == nullptr || notifyWindow == 0)
            return 1;
        const platform::MessageId id = platform::registerMessage("SvcClient Notification");
        if (id == 0)
            return 1;
        *messageId = id;
        m_message = id;
        m_window = notifyWindow;
        auto &list = State().interfaces;
        // Opening again moves the interface to the end instead of listing it twice, since the
        // control's CallIn and Post pick the last entry.
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        list.push_back(this);
        return 0;
    }

    int Close() override
    {
        if (m_message != 0)
            State().calls.push_back("Close");
        for (auto &[handle, connection] : m_connections)
            if (connection.session)
                connection.session->Stop();
        m_connections.clear();
        m_message = 0;
        auto &list = State().interfaces;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        return 0;
    }

    int Connect(std::uint32_t *connection, std::uint32_t, const char *, const char *, std::uint32_t, std::uint32_t,
                platform::Handle window, std::uint32_t) override
    {
        // Fails stands first in the condition so that the call is logged, and a pending failure
        // used up, even when the arguments are refused.
        if (Fails("Connect", "Connect") || connection == nullptr || m_message == 0)
            return 1;
        const std::uint32_t handle = State().nextHandle++;
        *connection = handle;
        // Fails has just logged a bare "Connect" as the last entry; now that the handle is known,
        // that entry is overwritten, giving "Connect 00000101" for handle 0x101.
        State().calls.back() = Named("Connect", handle);
        Connection &c = m_connections[handle];
        c.window = window != 0 ? window : m_window;
        // A failed set-up erases the map entry that c refers to, so nothing after this call may
        // use c.
        StartSession(handle, c);
        return 0;
    }

    int Disconnect(std::uint32_t connection, std::uint32_t) override
    {
        State().calls.push_back(Named("Disconnect", connection));
        const auto it = m_connections.find(connection);
        if (it == m_connections.end())
            return 1;
        const platform::Handle window = it->second.window;
        if (it->second.session)
            it->second.session->Stop();
        m_connections.erase(it);
        Notify(window, kDisconnect, 0, connection);
        return 0;
    }

    // A refusal (accept 0) logs in all the same, as the real library does.
    int ConnectResp(std::uint32_t connection, std::uint32_t, std::uint32_t /*accept*/, const char *, const char *,
                    std::uint32_t) override
    {
        if (Fails("ConnectResp", Named("ConnectResp", connection)))
            return 1;
        const auto it = m_connections.find(connection);
        if (it == m_connections.end())
            return 1;
        // An offered call has no session until it is answered; a second answer, or one on an
        // outgoing connection, finds a session and does not log in again. A failed login still
        // returns 0 and shows up as a kDisconnect notification.
        if (!it->second.session)
            StartSession(connection, it->second);
        return 0;
    }

    int SendData(std::uint32_t connection, const std::uint8_t *data, std::uint32_t length, std::uint32_t) override
    {
        if (Fails("SendData", Named("SendData", connection)))
            return 1;
        const auto it = m_connections.find(connection);
        if (it == m_connections.end() || !it->second.session || data == nullptr)
            return 1;
        Connection &c = it->second;
        // Posted before the exchange with the PABX, so that the notice of sent data is queued
        // ahead of any answer to it.
        Notify(c.window, kDataSent, 0, connection);
        for (Bytes &frame : c.session->Send({data, length})) {
            // The notification has 16 bits for the length, so at most 65535 bytes of a frame are
            // queued and the announced size equals what was added. A 20-byte frame gives the word
            // 0x00140009: 20 above code 9.
            const auto size = static_cast<std::uint16_t>(std::min<std::size_t>(frame.size(), 0xFFFF));
            c.waiting.insert(c.waiting.end(), frame.begin(), frame.begin() + size);
            Notify(c.window, kDataReceived, size, connection);
        }
        return 0;
    }

    int ReceiveData(std::uint32_t connection, std::uint8_t *buffer, std::uint32_t size, std::uint32_t) override
    {
        if (Fails("ReceiveData", Named("ReceiveData", connection) + " " + std::to_string(size)))
            return -1;
        const auto it = m_connections.find(connection);
        if (it == m_connections.end() || (buffer == nullptr && size != 0))
            return -1;
        std::deque<std::uint8_t> &waiting = it->second.waiting;
        // Frames run together in the queue, and a small buffer takes the front and leaves the
        // rest: with 10 bytes waiting, a size of 4 returns 4 and keeps 6. An empty queue returns
        // 0, which is why failure is -1.
        const std::size_t count = std::min<std::size_t>(size, waiting.size());
        std::copy_n(waiting.begin(), count, buffer);
        waiting.erase(waiting.begin(), waiting.begin() + static_cast<std::ptrdiff_t>(count));
        return static_cast<int>(count);
    }

    int ConfigDialog(platform::Handle) override { return Fails("ConfigDialog", "ConfigDialog") ? 1 : 0; }

    int GetConnectionNumbers(std::uint32_t connection, char *numberA, char *numberB, std::uint32_t,
                             std::uint32_t) override
    {
        State().calls.push_back(Named("GetConnectionNumbers", connection));
        if (m_connections.count(connection) == 0 || numberA == nullptr || numberB == nullptr)
            return 1;
        // Both numbers come back as empty text. All 40 bytes are written, so each buffer must be
        // at least kNumberSize long.
        std::memset(numberA, 0, kNumberSize);
        std::memset(numberB, 0, kNumberSize);
        return 0;
    }

    std::uint32_t CallIn()
    {
        const std::uint32_t handle = State().nextHandle++;
        m_connections[handle].window = m_window;
        Notify(m_window, kConnectInd, 0, handle);
        return handle;
    }

    // The far end is gone, so the sessions are dropped without the logout that Close and
    // Disconnect send.
    void HangUp()
    {
        for (auto &[handle, connection] : m_connections)
            Notify(connection.window, kDisconnectInd, 0, handle);
        m_connections.clear();
    }

    void Post(std::uint16_t code, std::uint16_t length, std::uint32_t connection)
    {
        Notify(m_window, code, length, connection);
    }

    std::size_t Waiting(std::uint32_t connection) const
    {
        const auto it = m_connections.find(connection);
        return it == m_connections.end() ? 0 : it->second.waiting.size();
    }

private:
    struct Connection {
        platform::Handle window = 0;
        std::unique_ptr<sim::isdn::B3Peer> ownSide;  // before the session, which talks to it
        std::unique_ptr<ServiceSession> session;
        std::deque<std::uint8_t> waiting;
    };

    void Notify(platform::Handle window, std::uint16_t code, std::uint16_t length, std::uint32_t connection) const
    {
        platform::postMessage(window, m_message, NotificationWord(code, length), connection);
    }

    // The set-up runs at once; its outcome arrives as a posted notification.
    void StartSession(std::uint32_t handle, Connection &c)
    {
        // A side set by the test wins; only without one does the connection get its own from the
        // environment, kept in the entry for as long as the session uses it.
        sim::isdn::B3Peer *side = State().side;
        if (side == nullptr) {
            c.ownSide = OwnPabxConnection(m_serviceIndex);
            side = c.ownSide.get();
        }
        if (side != nullptr) {
            c.session = std::make_unique<ServiceSession>(*side, UserIdOf(m_serviceIndex));
            if (c.session->Start()) {
                Notify(c.window, kConnected, 0, handle);
                return;
            }
        }
        // c lives in the map entry erased next, so its window is saved first for the notification.
        const platform::Handle window = c.window;
        m_connections.erase(handle);
        Notify(window, kDisconnect, 0, handle);
    }

    std::uint32_t m_serviceIndex;
    platform::Handle m_window = 0;
    platform::MessageId m_message = 0;
    std::map<std::uint32_t, Connection> m_connections;
};

class Control final : public SimSvcControl {
public:
    void Reset() override
    {
        LibraryState &state = State();
        state.side = nullptr;
        state.available = true;
        state.failures.clear();
        state.calls.clear();
    }
    void SetPabxSide(sim::isdn::B3Peer *side) override { State().side = side; }
    void SetAvailable(bool available) override { State().available = available; }
    void FailNext(const std::string &operation) override { State().failures.insert(operation); }
    std::uint32_t CallIn() override
    {
        auto &list = State().interfaces;
        return list.empty() ? 0 : list.back()->CallIn();
    }
    void HangUp() override
    {
        for (SimInterface *i : State().interfaces)
            i->HangUp();
    }
    void Post(std::uint16_t code, std::uint16_t length, std::uint32_t connection) override
    {
        if (!State().interfaces.empty())
            State().interfaces.back()->Post(code, length, connection);
    }
    std::vector<std::string> Calls() const override { return State().calls; }
    std::size_t Waiting(std::uint32_t connection) const override
    {
        std::size_t total = 0;
        for (SimInterface *i : State().interfaces)
            total += i->Waiting(connection);
        return total;
    }
};

} // namespace
} // namespace sim::svc

// The call is logged even when the library plays unavailable. The caller holds the object until it
// calls Release, and the nothrow form turns a failed allocation of it into null.
extern "C" __attribute__((visibility("default"))) sim::svc::ClientInterface *QueryInterface(std::uint32_t serviceIndex)
{
    sim::svc::State().calls.push_back("QueryInterface " + std::to_string(serviceIndex));
    if (!sim::svc::State().available)
        return nullptr;
    return new (std::nothrow) sim::svc::SimInterface(serviceIndex);
}

extern "C" __attribute__((visibility("default"))) sim::svc::SimSvcControl *SimSvcControl()
{
    static sim::svc::Control control;
    return &control;
}
