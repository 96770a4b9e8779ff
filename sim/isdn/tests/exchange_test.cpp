// The exchange against the real, unmodified libcapi20 over TCP, with messages
// coded and decoded by the library's own capiutils.
#include "exchange_fixture.h"

#include <algorithm>
#include <cstdlib>

namespace sim::isdn {
namespace {

TEST_F(ExchangeTest, AnswersTheLibrarysOwnRequests) {
    start();
    CmsgApplication app;
    EXPECT_EQ(app.api().isInstalled(), 0u);  // 0 means installed
    ASSERT_TRUE(app.registered());
    std::string text;
    ASSERT_TRUE(app.api().getManufacturer(1, &text));
    EXPECT_EQ(text, "pabxsim ISDN exchange");
    ASSERT_TRUE(app.api().getSerialNumber(1, &text));
    EXPECT_EQ(text, "0000001");
    platform::capi::Version version;
    ASSERT_TRUE(app.api().getVersion(1, &version));
    EXPECT_EQ(version.capiMajor, 2u);
    // Nothing queued: returns at once instead of blocking in the library.
    platform::capi::Message m;
    EXPECT_EQ(app.api().getMessage(app.applId(), &m), platform::capi::QueueEmpty);
}

TEST_F(ExchangeTest, CarriesACallFromConnectToDisconnect) {
    // connect() calls from A0 D0 'C' 'F' by default, which meets this condition.
    start(wanting("CF"));
    CmsgApplication app;
    ASSERT_TRUE(app.registered());
    const std::uint32_t ncci = connect(app);
    EXPECT_EQ(peer.up, 1);

    ASSERT_EQ(sendData(app, ncci, layer3("hi"), 3), 0u);
    // The confirmation returns the handle of the request and comes ahead of the echo.
    auto conf = expect(app, CAPI_DATA_B3, CAPI_CONF);
    EXPECT_EQ(conf.cmsg.DataHandle, 3);
    EXPECT_EQ(conf.cmsg.Info, 0);
    auto ind = expect(app, CAPI_DATA_B3, CAPI_IND);
    EXPECT_EQ(ind.cmsg.adr.adrNCCI, ncci);
    EXPECT_EQ(ind.data, layer3("echo:hi"));
    app.answer(ind.cmsg);

    // Data without the layer-3 header is confirmed and goes nowhere.
    ASSERT_EQ(sendData(app, ncci, {0x41, 0x42}, 0), 0u);
    expect(app, CAPI_DATA_B3, CAPI_CONF);
    // The peer echoes whatever reaches it, so silence here shows that the two bytes were not
    // passed on.
    EXPECT_FALSE(app.next(50));

    _cmsg disc;
    // The low 16 bits of an NCCI are its PLCI, and DISCONNECT_REQ clears the whole call rather
    // than just the B3 connection. An NCCI of 0x00010101, for example, gives PLCI 0x0101.
    capi_cmsg_header(&disc, app.applId(), CAPI_DISCONNECT, CAPI_REQ, 100, ncci & 0xFFFF);
    ASSERT_EQ(app.put(disc), 0u);
    expect(app, CAPI_DISCONNECT, CAPI_CONF);
    // The B3 connection is reported down before the call itself, and each of the two indications
    // gets its answer.
    app.answer(expect(app, CAPI_DISCONNECT_B3, CAPI_IND).cmsg);
    auto gone = expect(app, CAPI_DISCONNECT, CAPI_IND);
    EXPECT_EQ(gone.cmsg.Reason, Exchange::NormalClearing);
    app.answer(gone.cmsg);
    EXPECT_EQ(peer.down, 1);

    // What the library put on the wire, as the exchange saw it.
    ASSERT_TRUE(server->waitUntil([](const Exchange &e) {
        // The answer to DISCONNECT_IND may still be under way when answer() returns, hence the
        // wait. Request and response share this command; by now the response is the last message.
        return !e.fromApplications().empty() && e.fromApplications().back().command == cmd::Disconnect;
    }, 2000));
}

// One way for the exchange to refuse a call, with the reason expected in DISCONNECT_IND. The name
// becomes the suffix of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct RefusalCase {
    const char *name;
    ExchangeOptions options;
    Bytes callingSubaddress;
    std::uint16_t reason;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RefusalCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const RefusalCase &c, std::ostream *os) { *os << c.name; }

class ExchangeRefusal : public ExchangeTest, public ::testing::WithParamInterface<RefusalCase> {};

// The request itself is accepted with Info 0 and the refusal follows as an indication. As expect()
// takes the very next message, a CONNECT_ACTIVE_IND in between would fail the test.
TEST_P(ExchangeRefusal, ClearsTheCallRightAfterConnectConf) {
    start(GetParam().options);
    CmsgApplication app;
    ASSERT_TRUE(app.registered());
    connectReq(app, GetParam().callingSubaddress);
    auto conf = expect(app, CAPI_CONNECT, CAPI_CONF);
    EXPECT_EQ(conf.cmsg.Info, 0);
    auto ind = expect(app, CAPI_DISCONNECT, CAPI_IND);
    EXPECT_EQ(ind.cmsg.Reason, GetParam().reason);
    EXPECT_EQ(ind.cmsg.adr.adrPLCI, conf.cmsg.adr.adrPLCI);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExchangeRefusal,
    ::testing::Values(
        RefusalCase{"Busy", fate(CallFate::Refuse), {0xA0, 0xD0, 'C', 'F'}, 0x3491},
        RefusalCase{"WrongSubaddress", wanting("CF"), {0xA0, 0xD0, 'X', 'Y'}, 0x34A9},
        RefusalCase{"NoSubaddress", wanting("CF"), {}, 0x34A9}),
    [](const auto &info) { return info.param.name; });

// connect() is no use here, because it waits for a CONNECT_ACTIVE_IND that must not come. Neither
// may a DISCONNECT_IND within the wait.
TEST_F(ExchangeTest, AnUnansweredCallOnlyConfirms) {
    start(fate(CallFate::NoAnswer));
    CmsgApplication app;
    ASSERT_TRUE(app.registered());
    connectReq(app, {0xA0, 0xD0, 'C', 'F'});
    expect(app, CAPI_CONNECT, CAPI_CONF);
    EXPECT_FALSE(app.next(100));
}

TEST_F(ExchangeTest, ThePabxSideMaySpeakFirst)
{
    start();
    // Set after start() but before connect(), since the peer hands over its greeting when the call
    // comes up. The exchange adds the layer-3 header, so "hi" arrives as layer3("hi").
    peer.greeting = {{'h', 'i'}};
    CmsgApplication app;
    ASSERT_TRUE(app.registered());
    connect(app);
    auto ind = expect(app, CAPI_DATA_B3, CAPI_IND);
    EXPECT_EQ(ind.data, layer3("hi"));
}

TEST_F(ExchangeTest, TheFarEndHangsUp) {
    start();
    CmsgApplication app;
    ASSERT_TRUE(app.registered());
    const std::uint32_t ncci = connect(app);
    server->withExchange([](Exchange &e) { e.hangUp(); });
    // The application asked for nothing, so no DISCONNECT_CONF comes before the two indications.
    auto b3 = expect(app, CAPI_DISCONNECT_B3, CAPI_IND);
    EXPECT_EQ(b3.cmsg.adr.adrNCCI, ncci);
    expect(app, CAPI_DISCONNECT, CAPI_IND);
}

TEST_F(ExchangeTest, TheFarEndHangsUpAfterSomeBlocks) {
    start(hangingUpAfter(1));
    // With an echo, a DATA_B3_IND could come between the confirmation and the hang-up and upset
    // the order expected below.
    peer.repeat = 0;
    CmsgApplication app;
    ASSERT_TRUE(app.registered());
    const std::uint32_t ncci = connect(app);
    ASSERT_EQ(sendData(app, ncci, layer3("x"), 0), 0u);
    expect(app, CAPI_DATA_B3, CAPI_CONF);
    expect(app, CAPI_DISCONNECT_B3, CAPI_IND);
    expect(app, CAPI_DISCONNECT, CAPI_IND);
}

TEST_F(ExchangeTest, KeepsToTheApplicationsB3Window) {
    start();
    peer.repeat = 5;
    // The argument is the number of data indications the application can hold unanswered.
    CmsgApplication app(2);
    ASSERT_TRUE(app.registered());
    const std::uint32_t ncci = connect(app);
    ASSERT_EQ(sendData(app, ncci, layer3("w"), 0), 0u);
    expect(app, CAPI_DATA_B3, CAPI_CONF);
    auto first = expect(app, CAPI_DATA_B3, CAPI_IND);
    auto second = expect(app, CAPI_DATA_B3, CAPI_IND);
    // Two of the five echoes fill the window, so the other three must wait.
    EXPECT_FALSE(app.next(100));
    // One answer frees one place: the third echo comes and the fourth stays back, as the second is
    // still unanswered.
    app.answer(first.cmsg);
    expect(app, CAPI_DATA_B3, CAPI_IND);
    EXPECT_FALSE(app.next(100));
}

TEST_F(ExchangeTest, EndingTheApplicationClearsItsCall) {
    start();
    {
        // The inner scope destroys the application while its call is still up, with no
        // DISCONNECT_REQ sent.
        CmsgApplication app;
        ASSERT_TRUE(app.registered());
        connect(app);
    }
    // The exchange may notice the end of the application only after the destructor has returned,
    // so the test polls for the peer's callDown().
    EXPECT_TRUE(server->waitUntil([&](const Exchange &) { return peer.down == 1; }, 2000));
}

TEST_F(ExchangeTest, TheBindingRefusesABlockTheLibraryCouldNotCarry) {
    start();
    CmsgApplication app;
    ASSERT_TRUE(app.registered());
    const std::uint32_t ncci = connect(app);
    // The library itself would overrun its send buffer with this one.
    EXPECT_EQ(sendData(app, ncci, Bytes(2200, 0x10), 0), platform::capi::IllegalCommand);
    // The connection must still work after the refusal. Handle 1 in the next confirmation also
    // shows that the refused block, which had handle 0, was not confirmed.
    ASSERT_EQ(sendData(app, ncci, layer3("still alive"), 1), 0u);
    EXPECT_EQ(expect(app, CAPI_DATA_B3, CAPI_CONF).cmsg.DataHandle, 1);
}

// 16000 bytes, layer-3 headers included, in blocks of 2000.
constexpr int PacedBlocks = 8;
// 1997 characters and the 3 header bytes make up the 2000.
const Bytes PacedBlock = layer3(std::string(1997, 'p'));

// Runs the exchange on a clock that moves only when a test calls advanceTo(), so line timing is
// checked without waiting for it. The server is built here rather than through start(), as the
// manual clock is chosen before the server starts.
class PacedExchange : public ExchangeTest {
protected:
    void SetUp() override {
        ExchangeOptions options;
        options.pace = true;
        server = std::make_unique<ExchangeServer>(options, &peer);
        server->useManualClock();
        ASSERT_TRUE(server->start());
        // The library finds the exchange through the rc file in HOME, so the file must be there
        // before a test creates its application.
        ASSERT_TRUE(server->writeRcFile(std::getenv("HOME")));
        // No echoes, so only the direction under test occupies the line.
        peer.repeat = 0;
    }

    void advanceTo(std::int64_t ms) {
        // The exchange counts in microseconds: 1999 ms is passed as 1999000.
        server->withExchange([&](Exchange &e) { e.advanceTo(ms * 1000); });
    }

    // None of them before, all but the last by 1999 ms, the last at 2000 ms.
    void expectCrossingIn2s(CmsgApplication &app, std::uint8_t command, std::uint8_t subcommand) {
        EXPECT_EQ(arrivals(app, command, subcommand), 0);
        // 16000 bytes in 2000 ms are 8000 bytes a second, or 250 ms for each block. The seventh is
        // over at 1750 ms, and the eighth needs the full 2000 ms.
        advanceTo(1999);
        EXPECT_EQ(arrivals(app, command, subcommand), PacedBlocks - 1);
        advanceTo(2000);
        EXPECT_EQ(arrivals(app, command, subcommand), 1);
    }

    // What arrives within a short while, each indication answered.
    int arrivals(CmsgApplication &app, std::uint8_t command, std::uint8_t subcommand) {
        int n = 0;
        // Ends at the first pause without a message, so messages of other kinds are consumed as
        // well but not counted.
        while (auto r = app.next(100)) {
            if (r->cmsg.Command == command && r->cmsg.Subcommand == subcommand) ++n;
            // Unanswered data indications would fill the application's window and hold back
            // further blocks, and the count would then reflect the window instead of the line
            // rate.
            if (r->cmsg.Subcommand == CAPI_IND) app.answer(r->cmsg);
        }
        return n;
    }
};

TEST_F(PacedExchange, BlocksToTheFarEndCrossAtTheLineRate) {
    CmsgApplication app;
    ASSERT_TRUE(app.registered());
    const std::uint32_t ncci = connect(app);
    for (int i = 0; i < PacedBlocks; ++i) ASSERT_EQ(sendData(app, ncci, PacedBlock, std::uint16_t(i)), 0u);
    // All eight requests must have reached the exchange before the clock moves; a block that came
    // in after a step would be counted from a later time.
    ASSERT_TRUE(server->waitUntil([](const Exchange &e) {
        return std::count_if(e.fromApplications().begin(), e.fromApplications().end(),
                             [](const CapiMessage &m) { return m.command == cmd::DataB3 && m.subcommand == sub::Req; }) ==
               PacedBlocks;
    }, 2000));
    expectCrossingIn2s(app, CAPI_DATA_B3, CAPI_CONF);
}

TEST_F(PacedExchange, BlocksFromTheFarEndCrossAtTheLineRate) {
    // The peer supplies blocks without the layer-3 header, so it is cut off here. With the header
    // the exchange adds, each block is 2000 bytes again.
    peer.greeting.assign(PacedBlocks, Bytes(PacedBlock.begin() + 3, PacedBlock.end()));
    CmsgApplication app;
    ASSERT_TRUE(app.registered());
    connect(app);
    expectCrossingIn2s(app, CAPI_DATA_B3, CAPI_IND);
}

TEST(CapiBinding, NoExchangeMeansNotInstalled) {
    // An rc file pointing at a port nobody listens on.
    ExchangeServer closed({}, nullptr);
    // The server runs just long enough to have a port that can be written to the rc file.
    ASSERT_TRUE(closed.start());
    ASSERT_TRUE(closed.writeRcFile(std::getenv("HOME")));
    // Stopped only after the file is written and before the application is created, so the
    // application finds a port where nothing answers.
    closed.stop();
    CmsgApplication app;
    EXPECT_NE(app.api().isInstalled(), 0u);
    EXPECT_FALSE(app.registered());
}

TEST(CapiBinding, AMissingLibraryIsReported) {
    platform::capi::BindError error;
    // The file name is one the loader will not find, which makes loading the step that fails.
    EXPECT_FALSE(platform::capi::bindLibrary(&error, "libcapi20-absent.so.3"));
    EXPECT_EQ(error.kind, platform::capi::BindError::LoadFailed);
    EXPECT_FALSE(error.text.empty());
}

} // namespace
} // namespace sim::isdn
