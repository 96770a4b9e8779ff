/*
 * Runs the service layers through whole calls, from the accepted call over login and data to
 * logout or time-out. A test feeds in the PABX's blocks with Receive, moves time with Advance and
 * acts for the client through a ServiceSession. It then compares the blocks sent, the
 * notifications to the client and the texts in the state list. A service must have its route
 * dialog answered and a client accepted before it logs in, and it needs the PABX's session
 * reference before data can flow. When its last service ends, the session normally holds the
 * connection for a while, and several tests depend on that.
 */
#include "remote/pabxsvc/tests/layer_fixture.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace pabxsvc::testing {
namespace {

TEST_F(LayersTest, AnAcceptedCallLogsInWithWhatTheClientHandsOver)
{
    CLayer6 *service = AcceptedAndLoggingIn();
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(session.CallingNumber(), "0301");
    EXPECT_EQ(session.CalledNumber(), "22");
    // Behind the six leading bytes, 00 13 says that 19 bytes follow: type 01 and reference 0, the
    // user id element 05 00 01 07, the name "abc" with its zero as 01 00 04, and the password "xy"
    // with its zero as 02 00 03. That is 2 + 4 + 7 + 6.
    EXPECT_EQ(port.sent.back().bytes,
              Bytes({0x10, 0x00, 0x00, 0x02, 0xF0, 0x80, 0x00, 0x13, 0x01, 0x00, 0x05, 0x00, 0x01, 0x07, 0x01, 0x00,
                     0x04, 0x61, 0x62, 0x63, 0x00, 0x02, 0x00, 0x03, 0x78, 0x79, 0x00}));
    // The flags are compared as a whole, so no other flag may be set at this point.
    EXPECT_EQ(service->Flags(), CLayer6::kLoginSent);
    EXPECT_EQ(states.ServiceState(service), texts.text(kTextLoggingIn));

    // The PABX's answer assigns reference 5. From here on it marks the blocks of this service in
    // both directions, and the client gets it as lParam of SVC_CONNECTED.
    Receive(OnTheWire(TransactionId(5, kChargeUserId)));
    EXPECT_EQ(service->SessionRef(), 5);
    EXPECT_EQ(service->Flags(), CLayer6::kLoggedIn);
    EXPECT_EQ(states.ServiceState(service), texts.text(kTextLoggedIn));
    EXPECT_EQ(states.ConnectionState(kCall), texts.text(kTextConnected));
    ASSERT_EQ(Codes(), std::vector<std::uint16_t>{remote::SVC_CONNECTED});
    EXPECT_EQ(notifications[0].lParam, 5);
}

TEST_F(LayersTest, BlocksTravelBothWaysWithTheServicesReference)
{
    LoggedIn(5);
    port.sent.clear();
    ASSERT_EQ(session.Send(Bytes({0x41, 0x42}), 0x0033), 0);
    // The length 4 covers type 03, reference 5 and the two data bytes.
    EXPECT_EQ(port.sent.back().bytes, OnTheWire(Bytes({0x00, 0x04, 0x03, 0x05, 0x41, 0x42})));
    // The port's own data handle finds the block again; the client gets back the id it chose,
    // 0x0033.
    Acknowledge(port.sent.back().dataHandle, 0x0000);
    ASSERT_EQ(notifications.back().code, remote::SVC_DATASENT);
    // High word the client's id, low word the session reference: 0x00330005.
    EXPECT_EQ(notifications.back().lParam, static_cast<platform::LParam>((0x0033u << 16) | 5));

    Receive(OnTheWire(Bytes({0x00, 0x05, 0x03, 0x05, 0xAA, 0xBB, 0xCC})), 4);
    ASSERT_EQ(notifications.back().code, remote::SVC_DATARECEIVED);
    // For received data the low word is the number of bytes, 3, and not the reference as in
    // SVC_DATASENT. The high word is the block's id, 4.
    EXPECT_EQ(notifications.back().lParam, (4 << 16) | 3);
    auto block = session.TakeReceived();
    ASSERT_TRUE(block);
    EXPECT_EQ(block->bytes, Bytes({0xAA, 0xBB, 0xCC}));
    EXPECT_EQ(block->id, 4);
}

// A block of exactly kMaxData bytes still goes out. One byte more gives kSendRefused, and the port
// sees no second block.
TEST_F(LayersTest, SendDataOverTheLimitIsRefusedWithoutReadingTheArea)
{
    LoggedIn();
    const std::size_t sentBefore = port.sent.size();
    std::vector<std::uint8_t> block(CLayer5::kMaxData, 0x11);
    EXPECT_EQ(session.Send(block, 1), 0);
    block.push_back(0x11);
    EXPECT_EQ(session.Send(block, 2), kSendRefused);
    EXPECT_EQ(port.sent.size(), sentBefore + 1);
}

TEST_F(LayersTest, ARefusedLoginTellsTheClientTheErrorThenEndsTheServiceWithIt)
{
    AcceptedAndLoggingIn();
    Receive(OnTheWire(
        Bytes({0x00, 0x0E, 0x04, 0x00, 0x03, 0x00, 0x01, 0x02, 0x04, 0x00, 0x01, 0x2A, 0x05, 0x00, 0x01, 0x07})));
    // The order matters to the client: SVC_ERROR carries the PABX's code in lParam, and the
    // SVC_DISCONNECT after it repeats the code as its value with lParam 0.
    ASSERT_EQ(Codes(), (std::vector<std::uint16_t>{remote::SVC_ERROR, remote::SVC_DISCONNECT}));
    EXPECT_EQ(notifications[0].lParam, 0x2A);
    EXPECT_EQ(notifications[1].value, 0x2A);
    EXPECT_EQ(notifications[1].lParam, 0);
    EXPECT_EQ(Service(), nullptr);
    EXPECT_EQ(master->KindDisconnects(), 1);
    EXPECT_TRUE(Session()->CountingDown()) << "the connection waits for a further service";
}

// Each message breaks one rule: reference 9 when only 5 is in use, a length of 7 with three bytes
// behind it, and type 09 for a known reference. The session cannot assign such a message to a
// service, so all of them end and the connection is cleared at once, without a count-down.
TEST_F(LayersTest, AMessageForNoServiceEndsEveryServiceWith7AndClearsTheConnection)
{
    const std::vector<std::uint8_t> cases[] = {
        Bytes({0x00, 0x05, 0x03, 0x09, 0xAA, 0xBB, 0xCC}),       // unknown reference
        Bytes({0x00, 0x07, 0x03, 0x05, 0xAA}),                   // lying length
        Bytes({0x00, 0x02, 0x09, 0x05}),                         // unknown type
    };
    for (const auto &message : cases) {
        // The records are emptied in each round because every round makes a new call with the same
        // connection id.
        notifications.clear();
        port.disconnects.clear();
        LoggedIn(5);
        Receive(OnTheWire(message));
        EXPECT_EQ(port.disconnects, std::vector<remote::ConnectionId>{kCall});
        ASSERT_FALSE(notifications.empty());
        EXPECT_EQ(notifications.back().code, remote::SVC_DISCONNECT);
        EXPECT_EQ(notifications.back().value, kSessionMessageRefused);
        EXPECT_EQ(context.layers.LiveCount(), 0u);
    }
}

TEST_F(LayersTest, LogoutHoldsTheConnection30SecondsCountingDownUnlessImmediate)
{
    CLayer6 *service = LoggedIn(5);
    session.Disconnect(false);
    Pump();
    EXPECT_EQ(port.LastPayload(), Concat(Bytes({0x02, 0xF0, 0x80}), protocol::bcc::BuildLogout(5, 7, "abc")));
    // Only this bit is tested, since other flags may still be set. The service stays until the
    // PABX has confirmed the logout.
    EXPECT_EQ(service->Flags() & CLayer6::kLogoutSent, CLayer6::kLogoutSent);
    Receive(OnTheWire(StateOk(5)));
    EXPECT_EQ(Service(), nullptr);
    ASSERT_NE(Session(), nullptr);
    EXPECT_EQ(states.ConnectionState(kCall), context.Text(kTextReleaseCountDown, 30));
    Advance(500);
    // 29.5 seconds remain and the text shows 29, so the rest is rounded down. After another 12
    // seconds 17.5 remain and it shows 17.
    EXPECT_EQ(states.ConnectionState(kCall), "Verbindung wird in 29 s getrennt");
    Advance(12000);
    EXPECT_EQ(states.ConnectionState(kCall), context.Text(kTextReleaseCountDown, 17));
    EXPECT_TRUE(port.disconnects.empty());
    // 500 + 12000 + 17500 ms make up the full 30 seconds, and the connection is released exactly
    // then.
    Advance(17500);
    EXPECT_EQ(port.disconnects, std::vector<remote::ConnectionId>{kCall});
    EXPECT_EQ(context.layers.LiveCount(), 0u);

    port.disconnects.clear();
    LoggedIn(6);
    // With true, the PABX's confirmation alone releases the connection; the time is not moved on
    // here.
    session.Disconnect(true);
    Pump();
    Receive(OnTheWire(StateOk(6)));
    EXPECT_EQ(port.disconnects, std::vector<remote::ConnectionId>{kCall}) << "immediately: no count-down";
}

TEST_F(LayersTest, ANewServiceStopsTheCountDownAndUsesTheConnection)
{
    LoggedIn(5);
    session.Disconnect(false);
    Pump();
    Receive(OnTheWire(StateOk(5)));
    Advance(10000);
    ASSERT_TRUE(Session()->CountingDown());
    // The PABX names a further service on the running transport.
    Receive(Bytes({0x10, 0x00, 0x00, 0x03, 0x01, kConfigCode, 0x00}));
    // The count-down has to stop as soon as the service is named. Otherwise its remaining 20
    // seconds would run out within the 30 below and cut the new service off.
    EXPECT_FALSE(Session()->CountingDown());
    ASSERT_NE(Service(), nullptr);
    Advance(30000);
    EXPECT_TRUE(port.disconnects.empty());
}

TEST_F(LayersTest, TwoServicesShareTheSessionAndGetTheirOwnBlocks)
{
    LoggedIn(5);
    // The 03 directly behind the first three bytes makes this a message of the transport and not
    // of the session, so it adds a second service beside the one already logged in.
    Receive(Bytes({0x10, 0x00, 0x00, 0x03, 0x01, kConfigCode, 0x00}));
    CLayer6 *second = Service(1);
    ASSERT_NE(second, nullptr);
    // Stands in for the user's OK in the route dialog; the second service asks for its client only
    // after that.
    platform::postMessage(second->Window(), context.serviceMessage,
                          remote::MakeSvcMessage(remote::SVC_ROUTEDLG, remote::kRouteDialogOk), kConfigCode);
    Pump();
    // Declared before the target whose callback refers to it, so it is still there for as long as
    // messages can arrive.
    svcclient::ServiceSession other;
    platform::CallbackTarget otherClient("TestClient", "", [&](const platform::Message &m) {
        other.OnNotification(m);
        return platform::LResult{0};
    });
    ASSERT_TRUE(other.Accept(connectIndications.back(), otherClient.handle(), true, {"cfg", "pw", "/usr/bin/pabxcfg"}));
    Pump();
    EXPECT_EQ(port.LastPayload(), Concat(Bytes({0x02, 0xF0, 0x80}), protocol::bcc::BuildLogin(kConfigUserId, "cfg", "pw")));
    Receive(OnTheWire(TransactionId(6, kConfigUserId)));
    EXPECT_EQ(second->SessionRef(), 6);
    EXPECT_EQ(Service(0)->SessionRef(), 5);

    // The second service's block comes first, so a split by order of arrival or by position in the
    // list would fail. Only the references 6 and 5 tell the blocks apart.
    Receive(OnTheWire(Bytes({0x00, 0x03, 0x03, 0x06, 0x66})));
    Receive(OnTheWire(Bytes({0x00, 0x03, 0x03, 0x05, 0x55})));
    ASSERT_EQ(other.BlocksWaiting(), 1u);
    ASSERT_EQ(session.BlocksWaiting(), 1u);
    EXPECT_EQ(other.TakeReceived()->bytes, Bytes({0x66}));
    EXPECT_EQ(session.TakeReceived()->bytes, Bytes({0x55}));
    EXPECT_EQ(Session()->Services().size(), 2u);
}

TEST_F(LayersTest, AnOutgoingRequestToTheNumberOfARunningCallUsesItsSession)
{
    LoggedIn(5);
    CLayer5 *running = Session();
    platform::CallbackTarget second("TestClient", "", [](const platform::Message &) { return platform::LResult{0}; });
    svcclient::ServiceSession outgoing;
    // The accepted call came from 0301 to 22: a request from 22 to 0301 is the same line.
    ASSERT_EQ(outgoing.Connect(master->Window(), 1, second.handle(), {"22", "0301", "cfg", "pw", "/usr/bin/app"}), 0);
    EXPECT_TRUE(port.connects.empty()) << "no new connection";
    EXPECT_EQ(running->Services().size(), 2u);
    // The session is already up, so the login is sent by the time Connect returns, with no wait
    // for a connection or a pipe.
    EXPECT_EQ(port.LastPayload(), Concat(Bytes({0x02, 0xF0, 0x80}), protocol::bcc::BuildLogin(kConfigUserId, "cfg", "pw")));
}

// One waiting state: how long it may last, and the text that has to appear in the state list when
// that time is over.
struct Waiting {
    const char *name;
    std::int64_t timeoutMs;
    unsigned textId;
};

// Each round goes one step further than the one before and then leaves the service waiting: for
// the client, for the answer to the login, for the answer to the logout.
TEST_F(LayersTest, EveryWaitingStateEndsTheServiceWhenItsTimeRunsOut)
{
    const Waiting cases[] = {
        {"client", CLayer6::kClientTimeoutMs, kTextClientTimeout},
        {"login", CLayer6::kSessionTimeoutMs, kTextLoginTimeout},
        {"logout", CLayer6::kSessionTimeoutMs, kTextLogoutTimeout},
    };
    for (const Waiting &c : cases) {
        SCOPED_TRACE(c.name);
        notifications.clear();
        connectIndications.clear();
        states.stateHistory.clear();
        master->AcceptCall(kCall, kPipe, 0x00800000u | kChargeCode);
        platform::postMessage(Service()->Window(), context.serviceMessage,
                              remote::MakeSvcMessage(remote::SVC_ROUTEDLG, remote::kRouteDialogOk), kChargeCode);
        Pump();
        // The "client" round stops here with the request unanswered. The other two accept it,
        // which sends the login.
        if (std::string(c.name) != "client") {
            session.Accept(connectIndications.back(), client.handle(), true, {"abc", "xy", "/usr/bin/app"});
            Pump();
        }
        if (std::string(c.name) == "logout") {
            Receive(OnTheWire(TransactionId(5, kChargeUserId)));
            session.Disconnect(true);
            Pump();
        }
        ASSERT_NE(Service(), nullptr);
        // Stops 100 ms short of the limit to show that the service does not end early; the next
        // step reaches the limit exactly.
        Advance(c.timeoutMs - 100);
        ASSERT_NE(Service(), nullptr) << "still waiting";
        Advance(100);
        EXPECT_EQ(Service(), nullptr);
        // The history is searched because the service has ended by now and its text need not be
        // the current one.
        EXPECT_NE(std::find(states.stateHistory.begin(), states.stateHistory.end(), texts.text(c.textId)),
                  states.stateHistory.end());
        // In the "client" round no client has accepted yet, so there is nobody to notify.
        if (std::string(c.name) != "client") {
            ASSERT_FALSE(notifications.empty());
            EXPECT_EQ(notifications.back().code, remote::SVC_DISCONNECT);
            EXPECT_EQ(notifications.back().value, 0) << "a time-out's reason is 0";
        }
        // The session may still be holding the connection. Once the release delay has passed no
        // layer is left, and the next round can accept the same call id again.
        Advance(CLayer5::kReleaseDelayMs);
        EXPECT_EQ(context.layers.LiveCount(), 0u);
    }
}

// Without an answer to the login there is no session reference to log out with. The service
// therefore ends at once, without sending anything and without waiting for the PABX.
TEST_F(LayersTest, ADisconnectBeforeTheLoginIsAnsweredSendsNoLogout)
{
    AcceptedAndLoggingIn();
    const std::size_t sent = port.sent.size();
    session.Disconnect(false);
    Pump();
    EXPECT_EQ(port.sent.size(), sent);
    EXPECT_EQ(Service(), nullptr);
}

TEST_F(LayersTest, TheRouteDialogsCancelAndAFailedStartEndTheService)
{
    master->AcceptCall(kCall, kPipe, 0x00800000u | kChargeCode);
    platform::postMessage(Service()->Window(), context.serviceMessage,
                          remote::MakeSvcMessage(remote::SVC_ROUTEDLG, remote::kRouteDialogCancel), 0);
    Pump();
    EXPECT_EQ(Service(), nullptr);
    EXPECT_TRUE(dialogs.open.empty());

    // The connection outlives the cancelled service, so the PABX can name the service again on it.
    // This time the dialog is confirmed but starting the client fails, which ends the service in
    // the same way.
    charge.establishResult = kClientStartFailed;
    Receive(Bytes({0x10, 0x00, 0x00, 0x03, 0x01, kChargeCode, 0x00}));
    platform::postMessage(Service()->Window(), context.serviceMessage,
                          remote::MakeSvcMessage(remote::SVC_ROUTEDLG, remote::kRouteDialogOk), kChargeCode);
    Pump();
    EXPECT_EQ(Service(), nullptr);
}

TEST_F(LayersTest, MessagesFromAnotherProcessOrAStrangeRouteAnswerAreIgnored)
{
    CLayer6 *service = LoggedIn();
    platform::Message foreign;
    foreign.id = context.serviceMessage;
    foreign.wParam = remote::MakeSvcMessage(remote::SVC_SENDDATA);
    foreign.lParam = 2;
    // A process id that differs from our own is what makes the message foreign. It is passed
    // straight to the handler so that this made-up sender is kept.
    foreign.senderPid = ::getpid() + 1;
    const std::size_t sent = port.sent.size();
    EXPECT_EQ(service->OnZynServiceNotify(foreign), 0);
    // Cancel and disconnect would end the service if they came from our own process; here each is
    // answered with 0 and changes nothing.
    foreign.wParam = remote::MakeSvcMessage(remote::SVC_ROUTEDLG, remote::kRouteDialogCancel);
    EXPECT_EQ(service->OnZynServiceNotify(foreign), 0);
    foreign.wParam = remote::MakeSvcMessage(remote::SVC_DISCONNECT_IND);
    EXPECT_EQ(service->OnZynServiceNotify(foreign), 0);
    EXPECT_EQ(port.sent.size(), sent);
    EXPECT_EQ(Service(), service) << "the service runs on";
}

TEST_F(LayersTest, CredentialsReachNeitherTheAreaAfterReadingNorTheRows)
{
    CLayer6 *service = AcceptedAndLoggingIn();
    ASSERT_NE(service, nullptr);
    remote::SessionObjects view;
    ASSERT_TRUE(view.open(service->Window(), remote::SessionObjects::Mode::OpenExisting));
    const auto strings = remote::ReadAreaStrings(view.send(), 1);
    // Built from a range, the string keeps the zeros between the entries, so find looks through
    // all 32 bytes and does not stop at the first entry.
    const std::string area(view.send().begin(), view.send().begin() + 32);
    EXPECT_EQ(area.find("abc"), std::string::npos);
    EXPECT_EQ(area.find("xy"), std::string::npos);
    // Finding the path also proves that the right area was opened; an empty one would pass the two
    // checks above as well.
    EXPECT_NE(area.find("/usr/bin/chargelog"), std::string::npos) << "the application stays";
    EXPECT_EQ(states.AllTexts().find("abc"), std::string::npos);
    EXPECT_EQ(states.AllTexts().find("xy"), std::string::npos);
}

TEST_F(LayersTest, AClientThatGoesBeforeTakingABlockEndsItsServiceWithALogout)
{
    // Kept on the heap so that the window can be destroyed in the middle of the test.
    auto gone = std::make_unique<platform::CallbackTarget>("TestClient", "",
                                                           [](const platform::Message &) { return platform::LResult{0}; });
    CLayer6 *service = AcceptedAndLoggingIn();
    // The client names a window that then goes away.
    platform::Message answer;
    Receive(OnTheWire(TransactionId(5, kChargeUserId)));
    ASSERT_EQ(service->Flags(), CLayer6::kLoggedIn);
    (void)answer;
    // Swap the client's window for one that goes.
    svcclient::ServiceSession again;
    // The first client lets go before the second one answers for the same service window; the
    // login done so far stays valid.
    session.Close();
    ASSERT_TRUE(again.Accept(service->Window(), gone->handle(), true, {"abc", "xy", "app"}));
    Pump();
    gone.reset();
    port.sent.clear();
    // The loss of the client shows only when a block has to be handed to it. The service then logs
    // out with reference 5 and still waits for the PABX's confirmation before it ends.
    Receive(OnTheWire(Bytes({0x00, 0x03, 0x03, 0x05, 0x55})));
    ASSERT_FALSE(port.sent.empty());
    EXPECT_EQ(port.LastPayload(), Concat(Bytes({0x02, 0xF0, 0x80}), protocol::bcc::BuildLogout(5, 7, "abc")));
    Receive(OnTheWire(StateOk(5)));
    EXPECT_EQ(Service(), nullptr);
    EXPECT_EQ(master->KindDisconnects(), 1);
}

// The service must not wait for the client's mutex without end, since that would stop the loop for
// all services. It gives the client up, tells it so and logs out.
TEST_F(LayersTest, AClientHoldingTheReceiveMutexEndsItsServiceInsteadOfStallingUs)
{
    CLayer6 *service = LoggedIn();
    std::mutex lock;
    std::condition_variable changed;
    bool held = false, release = false;
    std::thread holder([&] {
        platform::NamedMutex mx;
        // The name is made from the service's window, so this is the mutex the service itself
        // takes before it writes a received block.
        mx.open(remote::SessionObjectName("mxReceive", service->Window()));
        mx.lock(-1);
        {
            // The mutex is already locked when held becomes true. The main thread waits for that
            // flag, so Receive cannot run before the mutex is taken, and the predicates cover a
            // wake-up that comes early or without cause.
            std::unique_lock<std::mutex> guard(lock);
            held = true;
            changed.notify_all();
            changed.wait(guard, [&] { return release; });
        }
        mx.unlock();
    });
    {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [&] { return held; });
    }
    notifications.clear();
    // Has to return while the holder still keeps the mutex; release is set only afterwards.
    Receive(OnTheWire(Bytes({0x00, 0x03, 0x03, 0x05, 0x55})));
    {
        std::lock_guard<std::mutex> guard(lock);
        release = true;
        changed.notify_all();
    }
    // Joined before the ASSERT below, which returns from the test on failure; destroying a thread
    // that is still joinable would end the whole program.
    holder.join();
    ASSERT_FALSE(notifications.empty());
    EXPECT_EQ(notifications.back().code, remote::SVC_DISCONNECT);
    EXPECT_EQ(port.LastPayload(), Concat(Bytes({0x02, 0xF0, 0x80}), protocol::bcc::BuildLogout(5, 7, "abc")));
}

} // namespace
} // namespace pabxsvc::testing
