/*
 * Exercises the lower end of the stack: how a call comes to its session, how send blocks are
 * numbered and freed, and how a connection ends. A service code with a non-zero low half gives a
 * session at once. Otherwise 03 01 80 00 goes out, and the answer has to come within 2000 ms.
 * Events enter through the master; the tests compare the bytes, disconnects and texts that the
 * doubles recorded. After an end they also check that no connection and no layer is left.
 */
#include "remote/pabxsvc/app_chain.h"
#include "remote/pabxsvc/tests/layer_fixture.h"

#include <unistd.h>

namespace pabxsvc::testing {
namespace {

// In the first case m_processId is 0, so the process id has to come from the window's owner, which
// is this test. Without a window the started process counts, and 0 stands for no process at all.
TEST_F(LayersTest, ARegistrationNamesTheClientsProcessByItsWindowOrByTheStartedProcess)
{
    struct Case {
        platform::Handle window;
        pid_t started;
        pid_t expected;
    };
    const Case cases[] = {
        {client.handle(), 0, ::getpid()}, // registered
        {0, 4242, 4242},                  // started, not registered yet
        {0, 0, 0},                        // neither: no process may speak for it
    };
    for (const Case &c : cases) {
        CAppChain registration(trace, c.window, "/usr/bin/client", true);
        registration.m_processId = c.started;
        EXPECT_EQ(registration.ClientProcess(), c.expected);
        EXPECT_EQ(registration.Window(), c.window);
        EXPECT_EQ(registration.m_dwValue, c.window) << "the chain's value is the window";
    }
}

// A bottom layer on an accepted call with an open pipe and no session yet (the
// connect request goes out and waits).
class SendBlocksTest : public LayersTest {
protected:
    // Service code 0 leaves the layer without a session, and its connect request takes block 0.
    // That block is acknowledged here, as otherwise six blocks and not seven would be free for the
    // tests.
    void SetUp() override
    {
        master->AcceptCall(kCall, kPipe, 0);
        ASSERT_NE(Bottom(), nullptr);
        port.sent.clear();
        Acknowledge(0); // the PI-TPDU's block
    }
    // The temporary vector lives until OnSend has returned, so the pointer is valid for the length
    // of the call.
    int Send(std::uint16_t dataId) { return Bottom()->OnSend(Bytes({0xAB}).data(), 1, dataId, 9); }
};

// Blocks are numbered 0 to 6, and each stays in use until the port reports it as sent. The block
// number is separate from the caller's data id: the send with id 9 goes out as block 3, because
// that is the one just freed.
TEST_F(SendBlocksTest, SevenBlocksGoOutTheEighthIsRefusedAndAFreedBlockIsReused)
{
    for (std::uint16_t i = 0; i < 7; ++i) {
        ASSERT_EQ(Send(i), kLayerOk);
        EXPECT_EQ(port.sent.back().dataHandle, i);
        // The one payload byte goes out behind the three bytes of the layer 3 header.
        EXPECT_EQ(port.sent.back().bytes, Bytes({0x10, 0x00, 0x00, 0xAB}));
    }
    EXPECT_EQ(Send(7), kSendRefused);
    EXPECT_EQ(port.sent.size(), 7u) << "nothing was handed over";

    // 7 is the first number past the end, so it must be ignored and not touch a neighbouring
    // block.
    Acknowledge(7);
    EXPECT_EQ(Send(8), kSendRefused) << "a block number of 7 frees nothing";
    Acknowledge(3);
    ASSERT_EQ(Send(9), kLayerOk);
    EXPECT_EQ(port.sent.back().dataHandle, 3) << "the freed block";
}

TEST_F(SendBlocksTest, ABlockIsdnportRefusesIsFreedAndTooLongABlockIsRefused)
{
    // The port's refusal comes after a block has been chosen. That block must be given back, or
    // seven refusals would leave none to send with.
    port.sendResult = 0x2001;
    EXPECT_EQ(Send(1), kSendRefused);
    port.sendResult = 0;
    EXPECT_EQ(Bottom()->BlocksInUse(), 0);
    std::vector<std::uint8_t> longest(CLayer3::kMaxPayload, 0x55);
    EXPECT_EQ(Bottom()->OnSend(longest.data(), longest.size(), 1, 1), kLayerOk);
    longest.push_back(0x55);
    // One byte over the limit. A single block is in use at this point, so the refusal comes from
    // the length and not from a lack of blocks.
    EXPECT_EQ(Bottom()->OnSend(longest.data(), longest.size(), 1, 1), kSendRefused);
}

TEST_F(LayersTest, AnAcceptedCallWithoutAKnownServiceAsksThePabxAndWaits2000Ms)
{
    // The low half is zero, so the service is not known yet and the PABX has to be asked.
    master->AcceptCall(kCall, kPipe, 0x00850000);
    // The pipe carries the bottom layer's id as its parameter, by which later notifications find
    // the layer.
    EXPECT_EQ(port.pipeParameters[static_cast<std::uint32_t>(kPipe)], Bottom()->Id());
    ASSERT_EQ(port.sent.size(), 1u);
    EXPECT_EQ(port.sent[0].bytes, Bytes({0x10, 0x00, 0x00, 0x03, 0x01, 0x80, 0x00}));
    EXPECT_EQ(Session(), nullptr);

    Receive(Bytes({0x10, 0x00, 0x00, 0x03, 0x01, 0x85, 0x00}));
    ASSERT_NE(Session(), nullptr);
    EXPECT_EQ(Service()->ServiceCode(), 0x00850085u) << "the answer's code in the low half";
    // Runs past the 2000 ms, so a timer still active would have cleared the connection.
    Advance(3000);
    EXPECT_TRUE(port.disconnects.empty()) << "the answer stopped the timer";
}

TEST_F(LayersTest, AnUnansweredConnectRequestClearsTheConnectionAfter2000Ms)
{
    master->AcceptCall(kCall, kPipe, 0);
    // 1900 ms lies one step short of the limit, and the next 100 ms reach it exactly.
    Advance(1900);
    EXPECT_TRUE(port.disconnects.empty());
    Advance(100);
    EXPECT_FALSE(port.disconnects.empty());
    EXPECT_EQ(master->ConnectionCount(), 0u);
    EXPECT_EQ(context.layers.LiveCount(), 0u) << "the whole stack has gone";
}

TEST_F(LayersTest, AKnownServiceMakesTheSessionAtOnceWithoutAConnectRequest)
{
    // The low half 0x85 names the service already, so neither a request nor a wait is needed.
    master->AcceptCall(kCall, kPipe, 0x00850085);
    EXPECT_TRUE(port.sent.empty());
    ASSERT_NE(Session(), nullptr);
    EXPECT_EQ(dialogs.open.size(), 1u) << "the service layer asks which kind takes the call";
    EXPECT_EQ(states.ConnectionState(kCall), texts.text(120));
}

TEST_F(LayersTest, ACallWithoutPipeIsAnsweredAndTheStackGrowsWithTheNotifications)
{
    master->AcceptCall(kCall, remote::kNoDataPipe, 0);
    ASSERT_EQ(port.answerConnectParameters.size(), 1u);
    const std::uintptr_t parameter = port.answerConnectParameters[0];
    EXPECT_EQ(parameter, Bottom()->Id());
    // DataPipeOpen below carries the pipe and not the layer's parameter, so the port has to hold
    // the parameter for that pipe first.
    port.pipeParameters[static_cast<std::uint32_t>(kPipe)] = parameter;
    Notify(remote::CapiEvent::DataPipeOpen, 0, static_cast<platform::LParam>(kPipe));
    EXPECT_EQ(port.answeredPipes, std::vector<remote::DataPipeId>{kPipe});
    // The request goes out when the pipe is reported as opened, not when it is answered.
    Notify(remote::CapiEvent::DataPipeOpened, 0, parameter);
    ASSERT_EQ(port.sent.size(), 1u);
    EXPECT_EQ(port.sent[0].pipe, kPipe);
    // LastPayload leaves out the layer 3 header, which is why 10 00 00 is missing here.
    EXPECT_EQ(port.LastPayload(), Bytes({0x03, 0x01, 0x80, 0x00}));
}

struct BadBlock {
    const char *name;
    std::vector<std::uint8_t> bytes;
    // It also selects the expected reason: 0 stands for a fault in the layer 3 header, any other
    // value for a block the transport does not take.
    int textId; // column 4 of the connection before it goes, 0: none
};

// The first two blocks fail at the layer 3 header. The other four have a good header and fail one
// layer up, so the client hears a different reason.
TEST_F(LayersTest, ABlockThatNoLayerTakesEndsTheConnectionAndEveryService)
{
    const BadBlock cases[] = {
        {"without layer-3 header", Bytes({0x10, 0x01, 0x00, 0x02, 0xF0, 0x80}), 0},
        {"two bytes", Bytes({0x10, 0x00}), 0},
        {"neither connect answer nor data", Bytes({0x10, 0x00, 0x00, 0x01, 0x02, 0x03}), kTextUnknownBlock},
        {"one byte of transport", Bytes({0x10, 0x00, 0x00, 0x03}), kTextUnknownBlock},
        {"a connect answer without its code", Bytes({0x10, 0x00, 0x00, 0x03, 0x01}), kTextUnknownBlock},
        {"a data header cut short", Bytes({0x10, 0x00, 0x00, 0x02, 0xF0}), kTextUnknownBlock},
    };
    for (const BadBlock &c : cases) {
        SCOPED_TRACE(c.name);
        notifications.clear();
        port.disconnects.clear();
        // Each case needs a fresh call, because the bad block before it has taken down the whole
        // stack.
        LoggedIn();
        ASSERT_NE(Service(), nullptr);
        Receive(c.bytes);
        EXPECT_EQ(port.disconnects, std::vector<remote::ConnectionId>{kCall});
        EXPECT_EQ(master->ConnectionCount(), 0u);
        EXPECT_EQ(context.layers.LiveCount(), 0u);
        EXPECT_EQ(states.RowCount(), 0);
        const std::uint32_t reason = c.textId ? kNoTransportBlock : kNoLayer3Header;
        ASSERT_FALSE(notifications.empty());
        EXPECT_EQ(notifications.back().code, remote::SVC_DISCONNECT);
        EXPECT_EQ(notifications.back().value, reason);
    }
}

TEST_F(LayersTest, AConnectionThatGoesShowsIsdnportsTextOnlyForItsOwnReasons)
{
    struct Case {
        std::uint16_t reason;
        std::string shown;
    };
    // Both reasons give the same opening text, but the port's own text is added for 0x3490 and not
    // for 0x0005.
    const Case cases[] = {{0x3490, texts.text(kTextDisconnected) + "Fehler 0x3490"},
                          {0x0005, texts.text(kTextDisconnected)}};
    for (const Case &c : cases) {
        notifications.clear();
        LoggedIn();
        Disconnected(c.reason);
        ASSERT_FALSE(states.stateHistory.empty());
        // The history is searched and not the current row, because the text is shown before the
        // connection goes.
        EXPECT_NE(std::find(states.stateHistory.begin(), states.stateHistory.end(), c.shown),
                  states.stateHistory.end())
            << c.shown;
        EXPECT_EQ(master->ConnectionCount(), 0u);
        EXPECT_EQ(context.layers.LiveCount(), 0u);
        ASSERT_FALSE(notifications.empty());
        EXPECT_EQ(notifications.back().code, remote::SVC_DISCONNECT);
        EXPECT_EQ(notifications.back().value, c.reason) << "the client hears the reason";
        EXPECT_TRUE(port.disconnects.empty()) << "the connection has gone already";
    }
}

// The order matters: connected, pipe opened, service answer, login. Each step is set off by the
// notification before it, and the login waits until the session exists.
TEST_F(LayersTest, AnOutgoingConnectionOpensItsPipeAndAsksForTheServiceWhenItIsUp)
{
    ASSERT_EQ(session.Connect(master->Window(), 0, client.handle(), {"", "0301", "abc", "xy", "/usr/bin/app"}), 0);
    ASSERT_EQ(port.connects.size(), 1u);
    EXPECT_EQ(port.connects[0].called, "0301");
    EXPECT_EQ(port.connects[0].type, 2u);
    EXPECT_EQ(port.connects[0].window, master->Window());
    ASSERT_NE(Bottom(), nullptr);
    EXPECT_EQ(states.ConnectionState(kCall), texts.text(kTextConnecting));
    EXPECT_NE(session.LayerWindow(), 0u) << "the layer's window came back through fmReceive";

    Notify(remote::CapiEvent::Connected, 0, ParameterOf(kCall));
    EXPECT_EQ(port.openedPipes, std::vector<remote::ConnectionId>{kCall});
    Notify(remote::CapiEvent::DataPipeOpened, 0, ParameterOf(kCall));
    EXPECT_EQ(port.LastPayload(), Bytes({0x03, 0x01, 0x80, 0x00}));
    Receive(Bytes({0x10, 0x00, 0x00, 0x03, 0x01, 0x85, 0x00}));
    // The login stands behind the transport's data header 02 F0 80 and carries the charge kind's
    // user id.
    EXPECT_EQ(port.LastPayload(), Concat(Bytes({0x02, 0xF0, 0x80}), protocol::bcc::BuildLogin(kChargeUserId, "abc", "xy")))
        << "the session is up: the login goes out";
}

TEST_F(LayersTest, ANumberIsdnportRefusesEndsTheRequestWith38AndLeavesNothing)
{
    // The port fails within the connect call itself, so the client gets the error as the return
    // value. The layers already built for the request have to go again, together with their row in
    // the state list.
    port.connectResult = 0x3301;
    EXPECT_EQ(session.Connect(master->Window(), 0, client.handle(), {"", "0301", "abc", "xy", "/usr/bin/app"}),
              kConnectFailed);
    Pump();
    EXPECT_EQ(master->ConnectionCount(), 0u);
    EXPECT_EQ(context.layers.LiveCount(), 0u);
    EXPECT_EQ(states.RowCount(), 0);
}

} // namespace
} // namespace pabxsvc::testing
