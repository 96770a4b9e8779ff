/*
 * Drives a protocol stack step by step within one process. Notify and the helpers built on it send
 * the master what the port would report, with the parameter the port holds for the connection, and
 * most then pump the loop so that posted work is done before the test looks. Results are read from
 * the port's records, the state table and the client's notifications. Time stands still until
 * Advance moves it. AcceptedAndLoggingIn and LoggedIn chain the steps of a normal call: accept,
 * route answer, client's accept, the PABX's login answer.
 */
#pragma once
// The layers of one Pabxsvc on a manual clock: the master stand-in, a recording
// port, the state list as a table, two service kinds, route dialogs that record,
// and a client window in this process with its session. Blocks "from the PABX" go
// in through the master as Isdnport hands them over.

#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/message_target.h"
#include "platform/messaging.h"
#include "protocol/bcc.h"
#include "remote/include/capi_notification.h"
#include "remote/include/service_notification.h"
#include "remote/pabxsvc/layer3.h"
#include "remote/pabxsvc/layer4.h"
#include "remote/pabxsvc/layer5.h"
#include "remote/pabxsvc/layer6.h"
#include "remote/pabxsvc/tests/fake_isdnport.h"
#include "remote/pabxsvc/tests/test_doubles.h"
#include "remote/pabxsvc/tests/test_master.h"
#include "remote/resources/resource_library.h"
#include "remote/statview/shared_messages.h"
#include "remote/statview/state_trace.h"
#include "remote/svcclient/service_session.h"

#include <gtest/gtest.h>

#include <vector>

namespace pabxsvc::testing {

// Takes int so that literals need no cast; each value keeps its low eight bits.
inline std::vector<std::uint8_t> Bytes(std::initializer_list<int> values)
{
    std::vector<std::uint8_t> bytes;
    for (int v : values)
        bytes.push_back(static_cast<std::uint8_t>(v));
    return bytes;
}

// The first vector is taken by value, so the caller's own stays unchanged while the copy grows.
inline std::vector<std::uint8_t> Concat(std::vector<std::uint8_t> a, const std::vector<std::uint8_t> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// 10 00 00 02 F0 80 in front of a session message.
inline std::vector<std::uint8_t> OnTheWire(const std::vector<std::uint8_t> &session)
{
    // The first three bytes are the layer 3 header, the last three the transport's data header.
    // The lower layers end the connection on a block that lacks either.
    return Concat(Bytes({0x10, 0x00, 0x00, 0x02, 0xF0, 0x80}), session);
}

// Members are built in the order of their declaration and destroyed in reverse, so whatever
// another member refers to has to stand above it. The destructor frees the layers first, while
// windows, port and dialogs still exist.
class LayersTest : public ::testing::Test {
protected:
    static constexpr remote::ConnectionId kCall{0x101};
    static constexpr remote::DataPipeId kPipe{0x10101};
    static constexpr std::uint8_t kChargeCode = 0x85;
    static constexpr std::uint16_t kChargeUserId = 7;
    static constexpr std::uint8_t kConfigCode = 0x83;
    static constexpr std::uint16_t kConfigUserId = 3;

    LayersTest()
    {
        context.port = &port;
        context.routeDialogs = &dialogs;
        master = std::make_unique<TestMaster>(context, states);
        // The kinds can be completed only now, because they need the master's window. The context
        // gets pointers to members of this fixture, which keeps ownership.
        for (StubKind *kind : {&charge, &config}) {
            kind->window = master->Window();
            kind->clientWindow = client.handle();
            kind->serviceMessage = context.serviceMessage;
            context.kinds.push_back(kind);
        }
    }

    // The layers go while what they use is still there.
    ~LayersTest() override { context.layers.FreeAll(); }

    // Loop and tracer run on this clock, so it is declared before them and outlives them.
    platform::ManualClock clock;
    platform::EventLoop loop{clock};
    statview::StateTracer trace{statview::PabxsvcTraits(), clock};
    platform::StringTable texts{remote::PSresGerTexts()};
    LayerContext context{trace, texts};
    FakeIsdnport port;
    TableStateList states;
    RecordingRouteDialogs dialogs;
    StubKind charge{trace, "Gebühren", kChargeUserId, kChargeCode};
    StubKind config{trace, "Konfiguration", kConfigUserId, kConfigCode};
    std::unique_ptr<TestMaster> master;

    // The client: every notification it gets, in order, and its session.
    std::vector<svcclient::Notification> notifications;
    // The layer windows from the connect indications, oldest first. Tests that log in several
    // times do not clear it, so the newest call is at the back.
    std::vector<platform::Handle> connectIndications;
    svcclient::ServiceSession session;
    bool answerDataReceived = true;
    platform::CallbackTarget client{"TestClient", "", [this](const platform::Message &m) -> platform::LResult {
                                        if (m.id != context.serviceMessage)
                                            return 0;
                                        // A connect indication is kept apart from the session,
                                        // which is tied to a layer window only when the test
                                        // accepts the call. Later messages go through the session,
                                        // and those it recognises are recorded.
                                        if (remote::LowWord(m.wParam) == remote::SVC_CONNECT_IND) {
                                            connectIndications.push_back(static_cast<platform::Handle>(m.lParam));
                                            return 0;
                                        }
                                        if (auto n = session.OnNotification(m))
                                            notifications.push_back(*n);
                                        return 0;
                                    }};

    void Pump() { loop.pump(); }
    // Moves the clock in 100 ms steps, handling what falls due on the way.
    void Advance(std::int64_t ms)
    {
        // Small steps let a timer fire close to its own time, and let one that a handler starts
        // fire within the same call. Advance(250) moves by 100, 100 and 50.
        for (std::int64_t done = 0; done < ms; done += 100) {
            clock.advance(std::min<std::int64_t>(100, ms - done));
            loop.pump();
        }
    }

    // The message is sent, not posted, so a record on the caller's stack is still valid while the
    // master handles it. The loop is not pumped here; callers do that where posted work matters.
    platform::LResult Notify(remote::CapiEvent event, std::uint16_t info, platform::LParam lParam)
    {
        return platform::sendMessage(master->Window(), statview::SharedMessages().capiNotification,
                                     remote::MakeCapiNotification(event, info), lParam)
            .result;
    }
    // The parameter is the id of the bottom layer, which the port was given with the connection. A
    // connection the port does not know gives 0.
    std::uintptr_t ParameterOf(remote::ConnectionId connection) const
    {
        const auto found = port.connectionParameters.find(static_cast<std::uint32_t>(connection));
        return found == port.connectionParameters.end() ? 0 : found->second;
    }
    // A block from the PABX on the connection, as Isdnport hands it to the master.
    void Receive(const std::vector<std::uint8_t> &bytes, std::uint16_t handle = 1,
                 remote::ConnectionId connection = kCall)
    {
        // The record points at the caller's bytes without copying them, and its length field has
        // 16 bits, so a block may have at most 65535 bytes.
        remote::DataPipeReceiveRecord record{ParameterOf(connection), handle,
                                             static_cast<std::uint16_t>(bytes.size()), 0, bytes.data()};
        Notify(remote::CapiEvent::DataPipeReceive, 0, reinterpret_cast<platform::LParam>(&record));
        Pump();
    }
    // Reports a block as sent: the record carries the block's number and no data. This frees the
    // number for another send.
    void Acknowledge(std::uint16_t block, std::uint16_t info = 0, remote::ConnectionId connection = kCall)
    {
        remote::DataPipeReceiveRecord record{ParameterOf(connection), block, 0, 0, nullptr};
        Notify(remote::CapiEvent::DataPipeSent, info, reinterpret_cast<platform::LParam>(&record));
        Pump();
    }
    void Disconnected(std::uint16_t reason, remote::ConnectionId connection = kCall)
    {
        Notify(remote::CapiEvent::Disconnected, reason, ParameterOf(connection));
        Pump();
    }

    // This and the two lookups below start at the master each time and give null once the
    // connection has gone. Call them again after an event instead of keeping a pointer, since the
    // layers may have been freed.
    CLayer3 *Bottom() const { return master->FindConnection(kCall); }
    CLayer5 *Session() const { return Bottom() ? Bottom()->SessionLayer() : nullptr; }
    CLayer6 *Service(std::size_t index = 0) const
    {
        CLayer5 *session = Session();
        if (!session)
            return nullptr;
        auto services = session->Services();
        return index < services.size() ? services[index] : nullptr;
    }

    // An accepted call whose service the manager knows, routed to the kind with
    // `code` and answered by the client: the login has gone out.
    CLayer6 *AcceptedAndLoggingIn(std::uint8_t code = kChargeCode, std::size_t serviceIndex = 0)
    {
        // Index 0 starts a new call; a higher index picks a further service of the session that is
        // already running. With code 0x85 the value is 0x00800085, and its non-zero low half makes
        // the session at once, without a connect request.
        if (serviceIndex == 0)
            master->AcceptCall(kCall, kPipe, 0x00800000u | code);
        CLayer6 *service = Service(serviceIndex);
        if (!service)
            return nullptr;
        // Stands in for the user's OK in the route dialog, naming the kind by its code. It is
        // posted, so nothing happens before the Pump.
        platform::postMessage(service->Window(), context.serviceMessage,
                              remote::MakeSvcMessage(remote::SVC_ROUTEDLG, remote::kRouteDialogOk), code);
        Pump();
        // No indication means that no kind passed the call to the client, so there is nothing to
        // accept.
        if (connectIndications.empty())
            return nullptr;
        session.Accept(connectIndications.back(), client.handle(), true, {"abc", "xy", "/usr/bin/chargelog"});
        Pump();
        return service;
    }
    // The PABX's answer to a login of userId: session reference ref.
    static std::vector<std::uint8_t> TransactionId(std::uint8_t ref, std::uint8_t userId)
    {
        // The reference and the user id are the two variable bytes. The id has to be that of the
        // kind that logged in.
        return Bytes({0x00, 0x0D, 0x04, ref, 0x03, 0x00, 0x01, 0x01, 0x04, 0x00, 0x00, 0x05, 0x00, 0x01, userId});
    }
    static std::vector<std::uint8_t> StateOk(std::uint8_t ref)
    {
        return Bytes({0x00, 0x0C, 0x04, ref, 0x03, 0x00, 0x01, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00});
    }
    CLayer6 *LoggedIn(std::uint8_t ref = 5)
    {
        // The default code routes the call to the charge kind, which is why the answer carries
        // that kind's user id. The pointer is null if an earlier step failed.
        CLayer6 *service = AcceptedAndLoggingIn();
        Receive(OnTheWire(TransactionId(ref, kChargeUserId)));
        return service;
    }
    // The codes alone, in order of arrival, for comparing a whole sequence at once.
    std::vector<std::uint16_t> Codes() const
    {
        std::vector<std::uint16_t> codes;
        for (const auto &n : notifications)
            codes.push_back(n.code);
        return codes;
    }
};

} // namespace pabxsvc::testing
