// The layers on the real Isdnport and libcapi20, against the simulator's exchange
// with the PABX's session side behind it: each service kind a far end of its own.
// The client is a session of this process (its other process cases run over the
// scripted PABX).
#include "remote/isdnport/isdnport_wnd.h"
#include "remote/pabxsvc/tests/layer_fixture.h"
#include "sim/isdn/pabx_far_ends.h"
#include "sim/isdn/testing/capi_test_peer.h"
#include "sim/pabx/pabx_setup.h"
#include "ui/prompter.h"

#include <chrono>
#include <poll.h>

namespace pabxsvc::testing {
namespace {

// The PABX's side of a service: echoes each block; refuses the user "refused".
class EchoPart final : public sim::pabx::ServicePart {
public:
    // The byte returned is the reason for a refusal. 0x2A travels back to the client, where the
    // refused login test finds it in lParam of SVC_ERROR and in the value of the last code. An
    // empty optional lets the login through.
    std::optional<std::uint8_t> Login(const sim::pabx::LoginRequest &login) override
    {
        if (login.userName == "refused")
            return 0x2A;
        return std::nullopt;
    }
    // Gives exactly one block back for each block received, so after one Send a test can wait for
    // BlocksWaiting() > 0 and compare the bytes.
    std::vector<sim::pabx::Bytes> Data(const sim::pabx::ServiceSession &, const sim::pabx::Bytes &data) override
    {
        return {data};
    }
};

// The port is given up through Release() and not by delete, so the unique_ptr needs a deleter of
// its own.
struct PortDeleter {
    void operator()(remote::CIsdnportWnd *port) const { port->Release(); }
};

class OverCapi : public ::testing::Test {
protected:
    // Builds from the far side inwards: the parts of the PABX, the exchange, the port, then the
    // master with its two kinds. An ASSERT ends only the step it stands in, so a failure here
    // leaves the later members unset; the test body does not run then.
    void SetUp() override
    {
        // 7 and 1 are the numbers that the stub kinds charge and config carry below; a login for
        // either service finds its echo part by them.
        pabx.Parts().Register(7, chargePart);
        pabx.Parts().Register(1, configPart);
        sim::isdn::ExchangeOptions options;
        options.farEnds = sim::isdn::PabxFarEnds(pabx);
        server = sim::isdn::testing::startExchange(std::move(options), nullptr);
        ASSERT_TRUE(server);
        port.reset(new remote::isdnport::CIsdnportWnd(
            remote::isdnport::PortEnvironment{{}, &prompter, nullptr, "Services test"}));
        // The listener's window goes to the port here, so incoming calls are reported to the test
        // and not to the master. The test hands them on itself with AcceptCall.
        ASSERT_EQ(port->Construct(listener.handle(), 0, 1), 1);
        context.port = port.get();
        context.routeDialogs = &dialogs;
        master = std::make_unique<TestMaster>(context, states);
        // The first byte counts those that follow, as in a CAPI structure: 4 for 0xA0, 0xD0 and
        // two letters. Only the last letter tells the two kinds apart.
        charge.subaddress = {4, 0xA0, 0xD0, 'K', 'G'};
        config.subaddress = {4, 0xA0, 0xD0, 'K', 'F'};
        // Both kinds name the same client window, so an accepted call reaches the fixture's client
        // whichever of the two it is routed to.
        for (StubKind *kind : {&charge, &config}) {
            kind->window = master->Window();
            kind->clientWindow = client.target.handle();
            kind->serviceMessage = context.serviceMessage;
            context.kinds.push_back(kind);
        }
    }

    // Serves the loop until the condition holds. The condition is checked before the time, so one
    // that already holds returns true without any wait, and one that comes true in the last round
    // still counts.
    bool Until(const std::function<bool()> &done, int timeoutMs = 5000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            loop.processPending();
            if (done())
                return true;
            if (std::chrono::steady_clock::now() > end)
                return false;
            pollfd ready{loop.pollFd(), POLLIN, 0};
            // Sleeps until the loop has input, but at most 10 ms, so that timers and conditions
            // that do not come through the descriptor are looked at again soon.
            poll(&ready, 1, 10);
        }
    }

    // A client program inside the test process: its window receives what the service layer sends,
    // and its session turns the messages into codes that the tests read.
    struct Client {
        explicit Client(platform::MessageId message)
            : target("TestClient", "", [this, message](const platform::Message &m) -> platform::LResult {
                  if (m.id != message)
                      return 0;
                  // An indication of a new call is kept apart from the codes: its lParam is the
                  // handle that Route() later gives to Accept(). The session does not see this
                  // message.
                  if (remote::LowWord(m.wParam) == remote::SVC_CONNECT_IND) {
                      indications.push_back(static_cast<platform::Handle>(m.lParam));
                      return 0;
                  }
                  // Messages for which the session returns nothing leave no entry, so the codes
                  // hold just what it reports, in order of arrival.
                  if (auto n = session.OnNotification(m))
                      codes.push_back(*n);
                  return 0;
              })
        {
        }
        // Searches everything received so far, not only the newest code. Once SVC_CONNECTED has
        // come, a further wait for it on the same client ends at once; tests that connect again
        // therefore use a second Client.
        bool Got(std::uint16_t code) const
        {
            return std::any_of(codes.begin(), codes.end(), [code](const auto &n) { return n.code == code; });
        }
        svcclient::ServiceSession session;
        std::vector<svcclient::Notification> codes;
        std::vector<platform::Handle> indications;
        // Declared last on purpose: the callback uses the session and both lists, so the window
        // must be made after them and destroyed before them.
        platform::CallbackTarget target;
    };

    // Places a call from the PABX's side and returns the connection the port reported for it, or
    // nothing if no report came in time. The call is not answered yet.
    std::optional<remote::ConnectionId> CallFromPabx(const std::string &kind)
    {
        // Counting from here keeps a call reported earlier from being taken for the new one.
        const int before = static_cast<int>(incoming.size());
        // The port listens once the exchange has its listen request.
        server->waitUntil([](const sim::isdn::Exchange &e) {
            const auto &from = e.fromApplications();
            // 0x05 with 0x80 is LISTEN_REQ in CAPI 2.0.
            return std::any_of(from.begin(), from.end(),
                               [](const auto &m) { return m.command == 0x05 && m.subcommand == 0x80; });
        }, 5000);
        std::string error;
        server->withExchange([&](sim::isdn::Exchange &e) {
            sim::isdn::CallToPc call;
            call.called = "22";
            call.calling = "0301";
            call.farEnd = kind;
            if (!e.placeCallToPc(call, &error))
                ADD_FAILURE() << error;
        });
        // The listener's callback runs inside this wait, since the loop is served only there.
        if (!Until([&] { return static_cast<int>(incoming.size()) > before; }))
            return std::nullopt;
        return incoming.back();
    }
    // Routes the service layer of an accepted call to the kind with this code and
    // answers for the client.
    bool Route(Client &client, std::uint8_t code)
    {
        // The layer asks for a route before it tells any client, so the dialog has to be there
        // first. Without it the failure text shows the state rows and the live layers.
        if (!Until([&] { return !dialogs.open.empty(); })) {
            ADD_FAILURE() << "no route dialog; rows: " << states.AllTexts() << " live " << context.layers.LiveCount();
            return false;
        }
        // Plays the user's OK: the message goes to the window behind the newest dialog and carries
        // the chosen kind's code in lParam.
        platform::postMessage(dialogs.open.back(), context.serviceMessage,
                              remote::MakeSvcMessage(remote::SVC_ROUTEDLG, remote::kRouteDialogOk), code);
        if (!Until([&] { return !client.indications.empty(); }))
            return false;
        return client.session.Accept(client.indications.back(), client.target.handle(), true,
                                     {"abc", "xy", "/usr/bin/app"});
    }

    // The order of these members is the order of their lifetimes. Destruction runs backwards: the
    // client and the master go first, then the context and the kinds, then the port, the listener
    // it reports to, the loop, the exchange, and last the PABX behind it.
    sim::pabx::PabxSetup pabx{sim::pabx::PabxOptions{}};
    EchoPart chargePart, configPart;
    std::unique_ptr<sim::isdn::ExchangeServer> server;
    platform::EventLoop loop;
    ui::ScriptedPrompter prompter;
    std::vector<remote::ConnectionId> incoming;
    platform::CallbackTarget listener{"Listener", "", [this](const platform::Message &m) {
                                          if (m.id == statview::SharedMessages().capiNotification &&
                                              remote::CapiEventOf(m.wParam) == remote::CapiEvent::IncomingCall)
                                              incoming.push_back(static_cast<remote::ConnectionId>(m.lParam));
                                          return platform::LResult{1};
                                      }};
    std::unique_ptr<remote::CIsdnportWnd, PortDeleter> port;
    statview::StateTracer trace{statview::PabxsvcTraits()};
    platform::StringTable texts{remote::PSresGerTexts()};
    TableStateList states;
    RecordingRouteDialogs dialogs;
    // 7 matches the part registered in SetUp, and 0x85 is the code with which Route() picks this
    // kind.
    StubKind charge{trace, "Gebühren", 7, 0x85};
    StubKind config{trace, "Konfiguration", 1, 0x81};
    LayerContext context{trace, texts};
    std::unique_ptr<TestMaster> master;
    Client client{statview::SharedMessages().zynServiceNotification};
};

TEST_F(OverCapi, AnOutgoingConnectionLogsInCarriesTwoBlocksAndLogsOut)
{
    ASSERT_EQ(client.session.Connect(master->Window(), 0, client.target.handle(), {"", "0301", "abc", "xy", "app"}), 0);
    ASSERT_TRUE(Until([&] { return client.Got(remote::SVC_CONNECTED); }));
    EXPECT_EQ(client.codes.back().lParam, 7) << "the PABX's first reference";
    // Each echo is taken before the next block goes out, so the second comparison cannot meet the
    // first block. The lengths differ too, two bytes and then one.
    for (const auto &block : {Bytes({0x41, 0x42}), Bytes({0x43})}) {
        ASSERT_EQ(client.session.Send(block, 1), 0);
        ASSERT_TRUE(Until([&] { return client.session.BlocksWaiting() > 0; }));
        EXPECT_EQ(client.session.TakeReceived()->bytes, block) << "echoed by the PABX's side";
    }
    client.session.Disconnect(false);
    // The service has gone; the line's three layers stay.
    ASSERT_TRUE(Until([&] { return context.layers.LiveCount() == 3; }));
    EXPECT_EQ(master->ConnectionCount(), 1u) << "held for a further service";

    // A fresh client, because the first one already holds SVC_CONNECTED from the first login.
    Client second(context.serviceMessage);
    ASSERT_EQ(second.session.Connect(master->Window(), 0, second.target.handle(), {"", "0301", "abc", "xy", "app"}), 0);
    ASSERT_TRUE(Until([&] { return second.Got(remote::SVC_CONNECTED); })) << "the held line is used again";
    second.session.Disconnect(true);
    ASSERT_TRUE(Until([&] { return master->ConnectionCount() == 0 && context.layers.LiveCount() == 0; }))
        << "immediately: the line is cleared";
}

// The parameter is the service code given to AcceptCall. Route() fails when no dialog opens, so
// both codes are expected to take the way through the route dialog.
class AcceptedOverCapi : public OverCapi, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(AcceptedOverCapi, AnAcceptedCallReachesItsClientAndCarriesABlock)
{
    const auto call = CallFromPabx("Charge");
    ASSERT_TRUE(call);
    master->AcceptCall(*call, remote::kNoDataPipe, GetParam());
    ASSERT_TRUE(Route(client, 0x85));
    ASSERT_TRUE(Until([&] { return client.Got(remote::SVC_CONNECTED); }));
    ASSERT_EQ(client.session.Send(Bytes({0x99}), 2), 0);
    ASSERT_TRUE(Until([&] { return client.session.BlocksWaiting() > 0; }));
    EXPECT_EQ(client.session.TakeReceived()->bytes, Bytes({0x99}));
    client.session.Disconnect(true);
    ASSERT_TRUE(Until([&] { return master->ConnectionCount() == 0 && context.layers.LiveCount() == 0; }));
}

// A known service code, and code 0 (the PABX is asked with the connect request).
INSTANTIATE_TEST_SUITE_P(Codes, AcceptedOverCapi, ::testing::Values(0x00800085u, 0u));

TEST_F(OverCapi, TwoServicesOnOneConnectionHaveTheirOwnReferences)
{
    ASSERT_EQ(client.session.Connect(master->Window(), 0, client.target.handle(), {"", "0301", "abc", "xy", "app"}), 0);
    ASSERT_TRUE(Until([&] { return client.Got(remote::SVC_CONNECTED); }));
    Client second(context.serviceMessage);
    ASSERT_EQ(second.session.Connect(master->Window(), 1, second.target.handle(), {"", "0301", "cfg", "pw", "app"}), 0);
    ASSERT_TRUE(Until([&] { return second.Got(remote::SVC_CONNECTED); }));
    EXPECT_EQ(master->ConnectionCount(), 1u);
    EXPECT_NE(second.codes.back().lParam, 7) << "a reference of its own";
    // Sent in the opposite order to the logins and with different bytes, so blocks delivered by
    // order instead of by reference would show up as swapped.
    ASSERT_EQ(second.session.Send(Bytes({0x02}), 1), 0);
    ASSERT_EQ(client.session.Send(Bytes({0x01}), 1), 0);
    ASSERT_TRUE(Until([&] { return client.session.BlocksWaiting() > 0 && second.session.BlocksWaiting() > 0; }));
    EXPECT_EQ(client.session.TakeReceived()->bytes, Bytes({0x01}));
    EXPECT_EQ(second.session.TakeReceived()->bytes, Bytes({0x02}));
}

TEST_F(OverCapi, AnOutgoingRequestReusesAnAcceptedCallToTheSameNumber)
{
    const auto call = CallFromPabx("Charge");
    ASSERT_TRUE(call);
    master->AcceptCall(*call, remote::kNoDataPipe, 0x00800085u);
    ASSERT_TRUE(Route(client, 0x85));
    ASSERT_TRUE(Until([&] { return client.Got(remote::SVC_CONNECTED); }));
    Client second(context.serviceMessage);
    // "22" and "0301" are the called and calling numbers that CallFromPabx() used, which is what
    // lets the request join the call already up.
    ASSERT_EQ(second.session.Connect(master->Window(), 1, second.target.handle(), {"22", "0301", "cfg", "pw", "app"}), 0);
    ASSERT_TRUE(Until([&] { return second.Got(remote::SVC_CONNECTED); }));
    EXPECT_EQ(master->ConnectionCount(), 1u) << "no second call";
}

TEST_F(OverCapi, ARefusedLoginReportsTheErrorThenTheDisconnect)
{
    ASSERT_EQ(client.session.Connect(master->Window(), 0, client.target.handle(), {"", "0301", "refused", "xy", "app"}),
              0);
    ASSERT_TRUE(Until([&] { return client.Got(remote::SVC_DISCONNECT); }));
    // Protects the index below: with fewer than two codes, size() - 2 would wrap round to a huge
    // value.
    ASSERT_GE(client.codes.size(), 2u);
    EXPECT_EQ(client.codes[client.codes.size() - 2].code, remote::SVC_ERROR);
    EXPECT_EQ(client.codes[client.codes.size() - 2].lParam, 0x2A);
    // The disconnect repeats the reason of the refusal, so a client that looks only at the last
    // code still learns 0x2A.
    EXPECT_EQ(client.codes.back().value, 0x2A);
}

} // namespace
} // namespace pabxsvc::testing
