// The port on the real libcapi20, against the simulator's exchange over remote
// CAPI on loopback: set-up as the exchange sees it, calls both ways, data pipes
// opened by either side, and every indication answered.
#include "remote/isdnport/isdnport_wnd.h"
#include "sim/isdn/testing/capi_test_peer.h"

#include "port_harness.h"

#include "platform/registry.h"
#include "ui/prompter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace remote::isdnport::testing {
namespace {

using sim::isdn::CallToPc;
using sim::isdn::Exchange;
using sim::isdn::ExchangeOptions;

// Echoes every block behind the layer-3 header.
class EchoPeer final : public sim::isdn::B3Peer {
public:
    std::vector<sim::isdn::Bytes> received(std::span<const std::uint8_t> message) override
    {
        // The reply is one owned copy of the whole message, header included, so it no longer
        // depends on the caller's buffer.
        return {sim::isdn::Bytes(message.begin(), message.end())};
    }
};

// The port is reference counted and starts with one reference, so the smart pointer gives that
// reference back through Release() instead of deleting the object.
struct PortDeleter {
    void operator()(CIsdnportWnd *port) const { port->Release(); }
};

class PortOverExchange : public ::testing::Test {
protected:
    // The exchange has to be up before Construct, because set-up registers with it and sends the
    // LISTEN requests. The function returns void since the ASSERT macros need that.
    void Start(ExchangeOptions options)
    {
        server = sim::isdn::testing::startExchange(std::move(options), &echo);
        ASSERT_TRUE(server);
        // The empty first member and the null clock leave the port on the real library and real
        // time; the set-up tests put a scripted binding and a fake clock in these places.
        port.reset(new CIsdnportWnd(PortEnvironment{{}, &prompter, nullptr, "Port test"}));
        ASSERT_EQ(port->Construct(listener.handle(), 0, 1), 1);
    }

    // Two controllers with default profiles. The tests rely on each having two B channels, and on
    // the exchange counting controllers from 1 where the port counts from 0.
    static ExchangeOptions TwoControllers()
    {
        ExchangeOptions o;
        o.controllers = std::vector<sim::isdn::ControllerProfile>(2);
        return o;
    }

    // The port's messages of that kind as the exchange got them; waits a little
    // for the expected count, since the library delivers them on its own time.
    std::vector<sim::isdn::CapiMessage> FromPort(std::uint8_t command, std::uint8_t subcommand, std::size_t expected)
    {
        std::vector<sim::isdn::CapiMessage> found;
        // The condition can run several times over the same log, so the result is rebuilt on each
        // run instead of growing with duplicates. Other applications' messages are left out by
        // application id. After 2 s whatever was found is returned, so the caller has to check the
        // size.
        server->waitUntil([&](const Exchange &e) {
            found.clear();
            for (const auto &m : e.fromApplications())
                if (m.command == command && m.subcommand == subcommand && m.applId == port->ApplicationId())
                    found.push_back(m);
            return found.size() >= expected;
        }, 2000);
        return found;
    }

    // The port's events reach the listener through this thread's loop, so a test has to pump while
    // it waits; merely sleeping would deliver nothing.
    bool Until(const std::function<bool()> &done) { return PumpUntil(loop, done); }
    // The count runs over all recorded events, not just those that arrive during the wait. To wait
    // for a seventh event of a kind, pass 7.
    bool UntilEvent(CapiEvent event, int count = 1)
    {
        return Until([&] { return listener.count(event) >= count; });
    }

    // Gives late answers up to 2 s to arrive, then reports each indication still open as a failure
    // of its own. The list is returned as well, so that a test can state that it expects none.
    std::vector<sim::isdn::LoggedMessage> Unanswered()
    {
        std::vector<sim::isdn::LoggedMessage> open;
        server->waitUntil([&](const Exchange &e) {
            open = e.unansweredIndications();
            return open.empty();
        }, 2000);
        for (const auto &m : open)
            ADD_FAILURE() << "unanswered " << std::hex << int(m.message.command) << " " << int(m.message.subcommand)
                          << " to application " << m.message.applId;
        return open;
    }

    // A call to the PC taken up to its open data pipe.
    std::pair<ConnectionId, DataPipeId> AnsweredCallToPc()
    {
        std::optional<std::uint32_t> plci;
        // A call on the exchange's controller 1, which is the port's controller 0, from number 123
        // to number 42.
        server->withExchange([&](Exchange &e) { plci = e.placeCallToPc({1, 2, "42", "123", "", ""}); });
        // EXPECT is used throughout because the ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(plci);
        EXPECT_TRUE(UntilEvent(CapiEvent::IncomingCall));
        // Until the call is answered the event carries the connection id itself. AnswerConnect
        // then names a value, here 0x77, and later events of the call carry that instead.
        const auto call = static_cast<ConnectionId>(listener.last(CapiEvent::IncomingCall)->lParam);
        EXPECT_EQ(port->AnswerConnect(call, 0, listener.handle(), 0x77, nullptr, 2), 0u);
        EXPECT_TRUE(UntilEvent(CapiEvent::Connected));
        EXPECT_TRUE(UntilEvent(CapiEvent::DataPipeOpen));
        const auto pipe = static_cast<DataPipeId>(listener.last(CapiEvent::DataPipeOpen)->lParam);
        // The pipe gets its own value in the same way: DataPipeOpen carries the pipe id, and
        // DataPipeOpened then carries 0x88.
        EXPECT_EQ(port->AnswerDataPipeOpen(pipe, 0, listener.handle(), 0x88), 0u);
        EXPECT_TRUE(UntilEvent(CapiEvent::DataPipeOpened));
        return {call, pipe};
    }

    // Members are destroyed in reverse order, so the port goes first, while the exchange,
    // prompter, listener and loop it uses still exist. The echo peer outlives the server, which
    // was given its address.
    platform::EventLoop loop;
    Listener listener;
    ui::ScriptedPrompter prompter;
    EchoPeer echo;
    std::unique_ptr<sim::isdn::ExchangeServer> server;
    std::unique_ptr<CIsdnportWnd, PortDeleter> port;
};

TEST_F(PortOverExchange, RegistersForEveryChannelAndListensOnEachController)
{
    // The number must be in the registry before Start, since the LISTEN requests that carry it go
    // out during set-up.
    platform::registry::write(platform::RegistryRoot::CurrentUser, "Software\\Dravo\\CAPI control\\Controller 1",
                              "MSN 1", platform::RegistryValue::string("42"));
    Start(TwoControllers());
    EXPECT_NE(port->ApplicationId(), 0u);
    EXPECT_EQ(port->FreeBChannels(0), 2);
    EXPECT_EQ(port->FreeBChannels(1), 2);
    EXPECT_NE(port->WindowHandle(), 0u);
    const auto listens = FromPort(0x05, 0x80, 2);
    ASSERT_EQ(listens.size(), 2u);
    // Controller, info mask, CIP mask 4, CIP mask 2, then the calling number: only
    // controller 1 has an MSN.
    EXPECT_EQ(listens[0].params, (sim::isdn::Bytes{1, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0x80, '4', '2', 0}));
    // Without an MSN the calling number is an empty struct, a single zero length byte, so this
    // request has 18 bytes of parameters where the first has 22.
    EXPECT_EQ(listens[1].params, (sim::isdn::Bytes{2, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(prompter.Asked().empty());
    // The test writes no such value itself; set-up is expected to leave the name of the library it
    // chose here.
    EXPECT_EQ(platform::registry::readString(platform::RegistryRoot::LocalMachine,
                                             "Software\\Dravo\\Port test\\CAPI control", "Resource Library"),
              "IPresEng.dll");
}

TEST_F(PortOverExchange, ACallToThePcIsAnsweredAndClearedByThePc)
{
    Start(TwoControllers());
    const auto [call, pipe] = AnsweredCallToPc();
    char text[kIsdnNumberSize];
    port->GetCalledNumber(call, text);
    EXPECT_STREQ(text, "42");
    // One of the two channels of controller 1 is taken by the call.
    EXPECT_EQ(port->FreeBChannels(0), 1);
    EXPECT_EQ(listener.last(CapiEvent::Connected)->lParam, 0x77);
    EXPECT_EQ(listener.last(CapiEvent::DataPipeOpened)->lParam, 0x88);

    // A result of 0 means that the clearing has begun. The records and the channel are checked
    // after Disconnected has arrived.
    EXPECT_EQ(port->DisConnect(call), 0u);
    ASSERT_TRUE(UntilEvent(CapiEvent::Disconnected));
    // The pipe's end has been reported by the time the call's end is, so a user is not left with
    // an open pipe on a dead call.
    EXPECT_EQ(listener.count(CapiEvent::DataPipeClosed), 1);
    EXPECT_EQ(listener.last(CapiEvent::Disconnected)->lParam, 0x77);
    EXPECT_TRUE(port->Records().empty());
    EXPECT_EQ(port->FreeBChannels(0), 2);
    // The id of a pipe that has ended is refused as a bad pipe, not looked up in a stale record.
    EXPECT_EQ(port->GetMsgParameter(pipe, nullptr), std::uint32_t(kIsdnBadDataPipe));
    EXPECT_TRUE(Unanswered().empty());
}

TEST_F(PortOverExchange, ACallToThePcClearedByTheFarEndEndsItsRecords)
{
    Start(TwoControllers());
    AnsweredCallToPc();
    // The port makes no DisConnect call here: the indications from the exchange alone have to
    // close the pipe, drop the records and free the channel.
    server->withExchange([](Exchange &e) { e.hangUp(); });
    ASSERT_TRUE(UntilEvent(CapiEvent::Disconnected));
    EXPECT_EQ(listener.count(CapiEvent::DataPipeClosed), 1);
    EXPECT_TRUE(port->Records().empty());
    EXPECT_EQ(port->FreeBChannels(0), 2);
    EXPECT_TRUE(Unanswered().empty());
}

TEST_F(PortOverExchange, AnOutgoingCallCarries300BytesEachWay)
{
    Start(TwoControllers());
    ConnectionId call{};
    char number[] = "0301";
    ASSERT_EQ(port->Connect(listener.handle(), 5, &call, number, nullptr, nullptr, nullptr, 2), 0u);
    // The channel counts as taken from the moment Connect returns, before the far end has
    // answered.
    EXPECT_EQ(port->FreeBChannels(0), 1);
    ASSERT_TRUE(UntilEvent(CapiEvent::Connected));
    DataPipeId pipe{};
    // Zeros for the last two arguments leave the pipe with the call's listener and value, which is
    // why DataPipeOpened carries the 5 given to Connect.
    ASSERT_EQ(port->OpenDataPipe(call, &pipe, 0, 0), 0u);
    ASSERT_TRUE(UntilEvent(CapiEvent::DataPipeOpened));
    EXPECT_EQ(listener.last(CapiEvent::DataPipeOpened)->lParam, 5);

    std::vector<std::uint8_t> block(300);
    // The payload counts up from 1 at index 3 and wraps at a byte: index 257 holds 255, index 258
    // holds 0 and the last byte holds 41. A shifted or shortened echo would not compare equal.
    std::iota(block.begin() + 3, block.end(), std::uint8_t(1));
    block[0] = 0x10; // the far end's layer-3 header
    ASSERT_EQ(port->SendData(pipe, block.data(), 300, 9, 0), 0u);
    // The echo and the confirmation may come in either order, since the listener keeps both
    // events.
    ASSERT_TRUE(UntilEvent(CapiEvent::DataPipeReceive));
    ASSERT_TRUE(UntilEvent(CapiEvent::DataPipeSent));
    EXPECT_EQ(listener.last(CapiEvent::DataPipeSent)->dataHandle, 9);
    EXPECT_EQ(listener.last(CapiEvent::DataPipeReceive)->data, block);
    // The event has to be sent, not posted, because its record is valid only while the handler
    // runs.
    EXPECT_TRUE(listener.last(CapiEvent::DataPipeReceive)->sent);

    ASSERT_EQ(port->DisConnect(call), 0u);
    ASSERT_TRUE(UntilEvent(CapiEvent::Disconnected));
    EXPECT_EQ(port->FreeBChannels(0), 2);
    EXPECT_TRUE(Unanswered().empty());
}

TEST_F(PortOverExchange, AFarEndOpensThePipeOfAnOutgoingCall)
{
    ExchangeOptions options = TwoControllers();
    sim::isdn::FarEnd opener;
    opener.name = "opener";
    opener.number = "777";
    opener.peer = &echo;
    // This far end opens the data pipe itself, so the port gets DataPipeOpen on a call it placed
    // and the test never calls OpenDataPipe.
    opener.opensB3 = true;
    options.farEnds.push_back(opener);
    Start(options);
    ConnectionId call{};
    char number[] = "777";
    ASSERT_EQ(port->Connect(listener.handle(), 5, &call, number, nullptr, nullptr, nullptr, 2), 0u);
    ASSERT_TRUE(UntilEvent(CapiEvent::DataPipeOpen));
    const auto pipe = static_cast<DataPipeId>(listener.last(CapiEvent::DataPipeOpen)->lParam);
    // Zeros for listener and value keep those of the call, so the opened event carries 5.
    ASSERT_EQ(port->AnswerDataPipeOpen(pipe, 0, 0, 0), 0u);
    ASSERT_TRUE(UntilEvent(CapiEvent::DataPipeOpened));
    EXPECT_EQ(listener.last(CapiEvent::DataPipeOpened)->lParam, 5);
    EXPECT_TRUE(Unanswered().empty());
}

TEST_F(PortOverExchange, TheEighthUnconfirmedBlockIsRefused)
{
    Start(TwoControllers());
    const auto [call, pipe] = AnsweredCallToPc();
    // Nothing is fetched while the window does not run, so no block is confirmed.
    const std::uint8_t block[] = {0x10, 0x00, 0x00, 0x55};
    // The handles 1 to 7 fill the window of seven unconfirmed blocks that the port registers with
    // CAPI.
    for (int i = 0; i < 7; ++i)
        ASSERT_EQ(port->SendData(pipe, block, sizeof block, std::uint16_t(i + 1), 0), 0u) << i;
    EXPECT_EQ(port->SendData(pipe, block, sizeof block, 8, 0), std::uint32_t(kIsdnSevenBlocksInFlight));
    // Pumping lets the port fetch the confirmations, and each one frees a place. After all seven,
    // the block refused before is accepted with the same handle 8.
    ASSERT_TRUE(UntilEvent(CapiEvent::DataPipeSent, 7));
    EXPECT_EQ(port->SendData(pipe, block, sizeof block, 8, 0), 0u);
    (void)call;
}

TEST_F(PortOverExchange, TheSecondListeningApplicationTakesTheCallTheFirstIgnores)
{
    Start(TwoControllers());
    // The second application has a listener of its own, so the events of the two ports can be told
    // apart. Both ports are served by the one loop.
    Listener secondListener;
    std::unique_ptr<CIsdnportWnd, PortDeleter> second(
        new CIsdnportWnd(PortEnvironment{{}, &prompter, nullptr, "Port test"}));
    ASSERT_EQ(second->Construct(secondListener.handle(), 0, 1), 1);
    server->withExchange([&](Exchange &e) { e.placeCallToPc({1, 2, "42", "123", "", ""}); });
    ASSERT_TRUE(UntilEvent(CapiEvent::IncomingCall));
    const auto first = static_cast<ConnectionId>(listener.last(CapiEvent::IncomingCall)->lParam);
    // The answer 1 ignores the call for this application alone and leaves it to the others; an
    // answer of 0 would have taken it.
    ASSERT_EQ(port->AnswerConnect(first, 1, 0, 0, nullptr, 2), 0u);
    ASSERT_TRUE(Until([&] { return secondListener.count(CapiEvent::IncomingCall) == 1; }));
    const auto taken = static_cast<ConnectionId>(secondListener.last(CapiEvent::IncomingCall)->lParam);
    ASSERT_EQ(second->AnswerConnect(taken, 0, secondListener.handle(), 3, nullptr, 2), 0u);
    ASSERT_TRUE(Until([&] { return secondListener.count(CapiEvent::DataPipeOpen) == 1; }));
    const auto pipe = static_cast<DataPipeId>(secondListener.last(CapiEvent::DataPipeOpen)->lParam);
    ASSERT_EQ(second->AnswerDataPipeOpen(pipe, 0, 0, 0), 0u);
    ASSERT_TRUE(Until([&] { return secondListener.count(CapiEvent::DataPipeOpened) == 1; }));
    EXPECT_EQ(secondListener.count(CapiEvent::Connected), 1);
    // The first application's record ends with the DISCONNECT_IND CAPI sends it.
    ASSERT_TRUE(UntilEvent(CapiEvent::Disconnected));
    EXPECT_TRUE(port->Records().empty());
    EXPECT_EQ(port->FreeBChannels(0), 2);
    EXPECT_TRUE(Unanswered().empty());
}

TEST_F(PortOverExchange, AnIdleTriggerReturnsAtOnce)
{
    Start(TwoControllers());
    // The condition never holds, so this pumps for the full 300 ms.
    PumpUntil(loop, [] { return false; }, 300); // let the set-up's confirmations go by
    const auto before = std::chrono::steady_clock::now();
    // With nothing queued the handler must come back without waiting for a message, or a stray
    // notification would hold up the whole thread. The 20 ms limit leaves room for scheduling.
    port->OnCapiNotify();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(20));
}

TEST_F(PortOverExchange, TeardownClearsACallThatIsUp)
{
    Start(TwoControllers());
    AnsweredCallToPc();
    // This drops the last reference while the call is up, so the teardown has to clear it. The
    // result is read from the exchange, since the port no longer exists.
    port.reset();
    EXPECT_TRUE(server->waitUntil([](const Exchange &e) { return e.callsUp() == 0; }, 2000));
}

} // namespace
} // namespace remote::isdnport::testing
