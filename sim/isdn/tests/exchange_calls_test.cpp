// Several controllers, several calls both ways, a far end per call and the exchange's record,
// against the real libcapi20 with a scripted PC.
#include "exchange_fixture.h"

#include <capi20.h>

#include <algorithm>

namespace sim::isdn {
namespace {

// A far end whose B channel answers every block with its name and the block.
FarEnd echoing(const std::string &name, const std::string &number, const std::string &subaddress) {
    // An empty number or subaddress means the far end is not meant to be reached that way.
    FarEnd end;
    end.name = name;
    end.number = number;
    end.callingSubaddress = subaddress;
    // The name is copied into the factory, since the exchange calls it long after this function
    // has returned.
    end.makePeer = [name]() -> std::unique_ptr<B3Peer> {
        struct Named : B3Peer {
            std::string name;
            std::vector<Bytes> received(std::span<const std::uint8_t> message) override {
                Bytes reply(name.begin(), name.end());
                reply.push_back(':');
                reply.insert(reply.end(), message.begin(), message.end());
                return {reply};
            }
        };
        auto peer = std::make_unique<Named>();
        peer->name = name;
        return peer;
    };
    return end;
}

ExchangeOptions twoControllersAndFarEnds() {
    ExchangeOptions o;
    // Each controller has two B channels and global options 1; the profile and the full-controller
    // tests rely on these numbers.
    o.controllers = {ControllerProfile{2, 1}, ControllerProfile{2, 1}};
    // "lcr" is reached by number alone, the other two by subaddress alone. The order matters,
    // because one test picks "config" by index 2.
    o.farEnds = {echoing("lcr", "0301", ""), echoing("charge", "", "KG"), echoing("config", "", "KF")};
    o.callingSubaddress = "CF";
    return o;
}

class ExchangeCalls : public ExchangeTest {
protected:
    void SetUp() override { start(twoControllersAndFarEnds()); }

    // Controller and CIP keep their defaults, which the tests below see as controller 1 and CIP 2.
    CallToPc callToPc(const std::string &farEnd = "charge") {
        CallToPc call;
        call.called = "77";
        call.calling = "0301";
        call.farEnd = farEnd;
        return call;
    }

    // Places the call under the exchange's lock. A refusal is recorded as a test failure and
    // yields 0, so tests that expect one call placeCallToPc themselves.
    std::uint32_t place(const CallToPc &call) {
        std::optional<std::uint32_t> plci;
        server->withExchange([&](Exchange &e) { plci = e.placeCallToPc(call); });
        EXPECT_TRUE(plci);
        return plci.value_or(0);
    }

    // Listens, has the far end of "charge" call the PC and accepts the call.
    void answerCallToPc(CmsgApplication &app, const FarEndFaults &faults) {
        // Faults and listener must be in place before the call: without a listener it would be
        // over at once.
        server->withExchange([&](Exchange &e) { e.setFarEndFaults("charge", faults); });
        listen(app, 1);
        place(callToPc());
        answerWith(app, expect(app, CAPI_CONNECT, CAPI_IND).cmsg, 0);
        app.answer(expect(app, CAPI_CONNECT_ACTIVE, CAPI_IND).cmsg);
    }

    // Then takes the B3 link the far end opens; returns the NCCI.
    std::uint32_t takeB3(CmsgApplication &app) {
        // The link becomes active only after this indication is accepted, so the two answers
        // cannot change places.
        auto b3 = expect(app, CAPI_CONNECT_B3, CAPI_IND);
        answerWith(app, b3.cmsg, 0);
        auto active = expect(app, CAPI_CONNECT_B3_ACTIVE, CAPI_IND);
        EXPECT_EQ(active.cmsg.adr.adrNCCI, b3.cmsg.adr.adrNCCI);
        app.answer(active.cmsg);
        return b3.cmsg.adr.adrNCCI;
    }

    // Needs a far end that replies to each block. The confirmation is taken before the reply, and
    // the reply is answered so that its data block is given back.
    Bytes roundTrip(CmsgApplication &app, std::uint32_t ncci, const std::string &text) {
        EXPECT_EQ(sendData(app, ncci, layer3(text), 1), 0u);
        expect(app, CAPI_DATA_B3, CAPI_CONF);
        auto ind = expect(app, CAPI_DATA_B3, CAPI_IND);
        app.answer(ind.cmsg);
        return ind.data;
    }

    // Returns a copy made under the lock, which a test can inspect while the exchange runs on.
    std::vector<CallRecord> calls() {
        std::vector<CallRecord> out;
        server->withExchange([&](Exchange &e) { out = e.calls(); });
        return out;
    }
};

TEST_F(ExchangeCalls, LibraryReadsEachControllersProfile) {
    CmsgApplication app;
    ASSERT_TRUE(app.registered());
    unsigned char profile[64] = {};
    // For controller 0 only the number of controllers is checked.
    ASSERT_EQ(capi20_get_profile(0, profile), 0u);
    EXPECT_EQ(profile[0] | profile[1] << 8, 2);
    for (unsigned controller : {1u, 2u}) {
        // Cleared each round, so that values left from the previous controller cannot satisfy the
        // checks.
        std::fill(std::begin(profile), std::end(profile), 0);
        ASSERT_EQ(capi20_get_profile(controller, profile), 0u);
        EXPECT_EQ(profile[0] | profile[1] << 8, 2) << "controllers";
        EXPECT_EQ(profile[2] | profile[3] << 8, 2) << "B channels";
        EXPECT_EQ(profile[4], 1) << "global options";
    }
    // Only controllers 1 and 2 exist, so 3 must give this error and no profile.
    EXPECT_EQ(capi20_get_profile(3, profile), 0x2002u);
}

TEST_F(ExchangeCalls, ACallToThePcPassesAnIgnoringApplicationToTheNextListener) {
    CmsgApplication first, second;
    ASSERT_TRUE(first.registered() && second.registered());
    listen(first, 1);
    listen(second, 1);
    const std::uint32_t plci = place(callToPc());

    auto offered = expect(first, CAPI_CONNECT, CAPI_IND);
    EXPECT_EQ(offered.cmsg.adr.adrPLCI, plci);
    EXPECT_EQ(offered.cmsg.CIPValue, 2);
    // The first byte of a CAPI structure is its length; the content starts one further on.
    const Bytes calling(offered.cmsg.CallingPartyNumber + 1,
                        offered.cmsg.CallingPartyNumber + 1 + offered.cmsg.CallingPartyNumber[0]);
    EXPECT_EQ(calling, (Bytes{0x00, 0x80, '0', '3', '0', '1'}));
    const Bytes sub(offered.cmsg.CallingPartySubaddress + 1,
                    offered.cmsg.CallingPartySubaddress + 1 + offered.cmsg.CallingPartySubaddress[0]);
    // The call named no subaddress, so KG comes from the far end and not from the exchange's own
    // CF.
    EXPECT_EQ(sub, (Bytes{0xA0, 0xD0, 'K', 'G'})) << "the far end's own pair";
    // Reject value 1 ignores the call. That ends it for this application only, hence the
    // disconnect below while the second one is still offered it.
    answerWith(first, offered.cmsg, 1);
    first.answer(expect(first, CAPI_DISCONNECT, CAPI_IND).cmsg);

    _cmsg alert;
    capi_cmsg_header(&alert, second.applId(), CAPI_ALERT, CAPI_REQ, 9, plci);
    // Alerting must come before the acceptance, while the call is still ringing. The block leaves
    // only the new link's NCCI behind.
    const std::uint32_t ncci = [&] {
        auto ind = expect(second, CAPI_CONNECT, CAPI_IND);
        EXPECT_EQ(second.put(alert), 0u);
        EXPECT_EQ(expect(second, CAPI_ALERT, CAPI_CONF).cmsg.Info, 0);
        answerWith(second, ind.cmsg, 0);
        second.answer(expect(second, CAPI_CONNECT_ACTIVE, CAPI_IND).cmsg);
        auto b3 = expect(second, CAPI_CONNECT_B3, CAPI_IND);
        answerWith(second, b3.cmsg, 0);
        second.answer(expect(second, CAPI_CONNECT_B3_ACTIVE, CAPI_IND).cmsg);
        return b3.cmsg.adr.adrNCCI;
    }();
    EXPECT_EQ(roundTrip(second, ncci, "hi"), layer3("charge:hi")) << "the call carries its far end";

    const CallRecord record = calls().back();
    // One entry for each application asked, in order, the second member being its reject value: 1
    // from the first, 0 from the second.
    ASSERT_EQ(record.offers.size(), 2u);
    EXPECT_EQ(record.offers[0].second, 1);
    EXPECT_EQ(record.offers[1].second, 0);
    EXPECT_TRUE(record.alerted);
    EXPECT_TRUE(record.b3Up);
}

TEST_F(ExchangeCalls, ARejectedCallToThePcIsRecordedAndEnds) {
    CmsgApplication app;
    ASSERT_TRUE(app.registered());
    listen(app, 1);
    place(callToPc());
    // Unlike the value 1 above, 3 rejects the call itself, and the record keeps it as the clearing
    // value.
    answerWith(app, expect(app, CAPI_CONNECT, CAPI_IND).cmsg, 3);
    expect(app, CAPI_DISCONNECT, CAPI_IND);
    const CallRecord record = calls().back();
    ASSERT_EQ(record.offers.size(), 1u);
    EXPECT_EQ(record.offers[0].second, 3);
    EXPECT_EQ(record.clearedWith, 3);
}

TEST_F(ExchangeCalls, ACallToThePcGoesOnlyToListenersOfItsControllerAndCip) {
    CmsgApplication app;
    ASSERT_TRUE(app.registered());
    // Listens on controller 2 only. The first call fits the controller but not the CIP, the second
    // the CIP but not the controller.
    listen(app, 2);
    CallToPc speech = callToPc();
    speech.controller = 2;
    speech.cip = 1;
    place(speech);
    EXPECT_FALSE(app.next(100));
    // The application's silence alone would not show that no offer was made; the record does.
    EXPECT_TRUE(calls().back().offers.empty());
    EXPECT_TRUE(calls().back().clearedWith);
    place(callToPc());  // controller 1: nobody listens there
    EXPECT_FALSE(app.next(100));
}

TEST_F(ExchangeCalls, TwoCallsOnOneApplicationEachHaveTheirOwnLinkAndFarEnd) {
    CmsgApplication app;
    ASSERT_TRUE(app.registered());
    // The first call is routed by its number. The second dials 99, which no far end has, so its
    // subaddress decides.
    const std::uint32_t lcr = connect(app, {}, "0301");
    const std::uint32_t charge = connect(app, {0xA0, 0xD0, 'K', 'G'}, "99");
    EXPECT_NE(lcr, charge);
    // The low 16 bits of an NCCI are its PLCI, so this checks for separate calls and not just
    // separate links.
    EXPECT_NE(lcr & 0xFFFF, charge & 0xFFFF);
    // The later call is used first, so a mix-up of the two links would show in the reply's name.
    EXPECT_EQ(roundTrip(app, charge, "a"), layer3("charge:a"));
    EXPECT_EQ(roundTrip(app, lcr, "b"), layer3("lcr:b"));
    server->withExchange([&](Exchange &e) { EXPECT_EQ(e.callsUp(), 2); });
}

struct FarEndCase {
    const char *name;
    Bytes callingSubaddress;
    std::string number;
    std::string reply;  // "" when the call is refused with 0x34A9
};

// Keeps failure output to the case name instead of a dump of the structure.
void PrintTo(const FarEndCase &c, std::ostream *os) { *os << c.name; }

// WithParamInterface adds the parameter alone; TestWithParam would bring in a second Test base
// beside the fixture's.
class FarEndChoice : public ExchangeCalls, public ::testing::WithParamInterface<FarEndCase> {};

TEST_P(FarEndChoice, AnOutgoingCallReachesItsFarEnd) {
    CmsgApplication app;
    ASSERT_TRUE(app.registered());
    if (GetParam().reply.empty()) {
        // A refused call is still confirmed first; the refusal comes as a disconnect with its
        // reason.
        connectReq(app, GetParam().callingSubaddress, GetParam().number);
        expect(app, CAPI_CONNECT, CAPI_CONF);
        EXPECT_EQ(expect(app, CAPI_DISCONNECT, CAPI_IND).cmsg.Reason, Exchange::WrongSubaddressReason);
        return;
    }
    const std::uint32_t ncci = connect(app, GetParam().callingSubaddress, GetParam().number);
    EXPECT_EQ(roundTrip(app, ncci, "x"), layer3(GetParam().reply));
}

// In the first case number and subaddress name different far ends, and the number wins. CF is the
// exchange's own pair and reaches the default peer, which answers "echo"; XY matches nothing and
// is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, FarEndChoice,
    ::testing::Values(FarEndCase{"ByNumberBeforeSubaddress", {0xA0, 0xD0, 'K', 'G'}, "0301", "lcr:x"},
                      FarEndCase{"BySubaddress", {0xA0, 0xD0, 'K', 'F'}, "12", "config:x"},
                      FarEndCase{"TheDefaultOne", {0xA0, 0xD0, 'C', 'F'}, "12", "echo:x"},
                      FarEndCase{"Unknown", {0xA0, 0xD0, 'X', 'Y'}, "12", ""}),
    [](const auto &info) { return info.param.name; });

TEST_F(ExchangeCalls, AFullControllerRefusesTheNextCall) {
    CmsgApplication app;
    ASSERT_TRUE(app.registered());
    // These two calls take both B channels of the controller.
    connect(app);
    connect(app);
    connectReq(app, {0xA0, 0xD0, 'C', 'F'});
    expect(app, CAPI_CONNECT, CAPI_CONF);
    EXPECT_EQ(expect(app, CAPI_DISCONNECT, CAPI_IND).cmsg.Reason, Exchange::NoChannelReason);
    std::string error;
    // Calls to the PC draw on the same channels, so this direction is refused as well, with a text
    // instead of a reason code.
    server->withExchange([&](Exchange &e) { EXPECT_FALSE(e.placeCallToPc(callToPc(), &error)); });
    EXPECT_EQ(error, "no free B channel");
}

TEST_F(ExchangeCalls, TheFarEndOpensTheB3LinkOfAnOutgoingCall) {
    // Index 2 is "config", the far end that KF selects below. The switch is set before the call is
    // made.
    server->withExchange([](Exchange &e) { e.options().farEnds[2].opensB3 = true; });
    CmsgApplication app;
    ASSERT_TRUE(app.registered());
    connectReq(app, {0xA0, 0xD0, 'K', 'F'});
    expect(app, CAPI_CONNECT, CAPI_CONF);
    app.answer(expect(app, CAPI_CONNECT_ACTIVE, CAPI_IND).cmsg);
    // The application has sent no CONNECT_B3 request, so this indication can only come from the
    // far end.
    auto b3 = expect(app, CAPI_CONNECT_B3, CAPI_IND);
    answerWith(app, b3.cmsg, 0);
    app.answer(expect(app, CAPI_CONNECT_B3_ACTIVE, CAPI_IND).cmsg);
    EXPECT_EQ(roundTrip(app, b3.cmsg.adr.adrNCCI, "y"), layer3("config:y"));
}

TEST_F(ExchangeCalls, AnUnansweredIndicationIsReported) {
    CmsgApplication app;
    ASSERT_TRUE(app.registered());
    connectReq(app, {0xA0, 0xD0, 'C', 'F'});
    expect(app, CAPI_CONNECT, CAPI_CONF);
    // Left unanswered on purpose until the exchange has been asked; the confirmation before it
    // needs no answer and must not be listed.
    auto active = expect(app, CAPI_CONNECT_ACTIVE, CAPI_IND);
    std::vector<LoggedMessage> open;
    server->withExchange([&](Exchange &e) { open = e.unansweredIndications(); });
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].message.command, cmd::ConnectActive);
    EXPECT_EQ(open[0].message.number, active.cmsg.Messagenumber);
    app.answer(active.cmsg);
    // The response needs time to reach the exchange, so wait up to two seconds instead of looking
    // once.
    EXPECT_TRUE(server->waitUntil([](const Exchange &e) { return e.unansweredIndications().empty(); }, 2000));
}

// Requests the exchange answers without changing the call, each once as it is and once refused
// with a chosen info value.
struct RequestCase {
    const char *name;
    std::uint8_t command;
    // True when the request is addressed to the B3 link, false when to the call.
    bool onNcci;
};

void PrintTo(const RequestCase &c, std::ostream *os) { *os << c.name; }

// Joins the calls fixture with the request parameter, as FarEndChoice does.
class AnsweredRequest : public ExchangeCalls, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(AnsweredRequest, IsConfirmedOrRefusedAsChosen) {
    CmsgApplication app;
    ASSERT_TRUE(app.registered());
    const std::uint32_t ncci = connect(app);
    if (GetParam().command == CAPI_SELECT_B_PROTOCOL) {
        // Only a call without a B3 link may change its B protocol.
        _cmsg down;
        // Both resulting messages are taken here; left in the queue, they would be mistaken for
        // the answer to the request under test.
        capi_cmsg_header(&down, app.applId(), CAPI_DISCONNECT_B3, CAPI_REQ, 4, ncci);
        ASSERT_EQ(app.put(down), 0u);
        expect(app, CAPI_DISCONNECT_B3, CAPI_CONF);
        app.answer(expect(app, CAPI_DISCONNECT_B3, CAPI_IND).cmsg);
    }
    // The same link serves both rounds: 0 lets the request through, and 0x300E must come back
    // unchanged as the confirmation's info.
    for (std::uint16_t info : {std::uint16_t(0), std::uint16_t(0x300E)}) {
        server->withExchange([&](Exchange &e) { e.refuseRequests(GetParam().command, info); });
        _cmsg m;
        // Masking an NCCI such as 0x00010101 leaves the PLCI 0x0101. Message number 5 must return
        // in the confirmation.
        capi_cmsg_header(&m, app.applId(), GetParam().command, CAPI_REQ, 5,
                         GetParam().onNcci ? ncci : ncci & 0xFFFF);
        ASSERT_EQ(app.put(m), 0u);
        auto conf = expect(app, GetParam().command, CAPI_CONF);
        EXPECT_EQ(conf.cmsg.Info, info);
        EXPECT_EQ(conf.cmsg.Messagenumber, 5);
        // An accepted reset is also indicated and must be answered; a refused one brings the
        // confirmation alone.
        if (GetParam().command == CAPI_RESET_B3 && info == 0) app.answer(expect(app, CAPI_RESET_B3, CAPI_IND).cmsg);
        // Nothing else may follow, neither a second confirmation nor a disconnect.
        EXPECT_FALSE(app.next(50));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AnsweredRequest,
                         ::testing::Values(RequestCase{"Info", CAPI_INFO, false},
                                           RequestCase{"Facility", CAPI_FACILITY, false},
                                           RequestCase{"SelectBProtocol", CAPI_SELECT_B_PROTOCOL, false},
                                           RequestCase{"ResetB3", CAPI_RESET_B3, true}),
                         [](const auto &info) { return info.param.name; });

TEST_F(ExchangeCalls, TheFarEndClearsWithAChosenReason) {
    CmsgApplication app;
    ASSERT_TRUE(app.registered());
    const std::uint32_t ncci = connect(app);
    // hangUp takes a PLCI, hence the mask. The link goes down before the call, and the reason
    // appears in the later of the two messages.
    server->withExchange([&](Exchange &e) { EXPECT_TRUE(e.hangUp(ncci & 0xFFFF, 0x3495)); });
    app.answer(expect(app, CAPI_DISCONNECT_B3, CAPI_IND).cmsg);
    EXPECT_EQ(expect(app, CAPI_DISCONNECT, CAPI_IND).cmsg.Reason, 0x3495);
}

// The fault switches of one far end, on calls to the PC.
TEST_F(ExchangeCalls, ABusyFarEndClearsItsCallToThePcOnceAnswered) {
    CmsgApplication app;
    ASSERT_TRUE(app.registered());
    // The second value is the clearing reason. It arrives only after the PC has accepted the call
    // and seen it become active.
    answerCallToPc(app, {CallFate::Refuse, 0x3491, 0});
    EXPECT_EQ(expect(app, CAPI_DISCONNECT, CAPI_IND).cmsg.Reason, 0x3491);
}

TEST_F(ExchangeCalls, AFarEndThatDoesNotAnswerNeverOpensTheB3Link) {
    CmsgApplication app;
    ASSERT_TRUE(app.registered());
    answerCallToPc(app, {CallFate::NoAnswer, 0, 0});
    // The call is active, yet neither a B3 indication nor a disconnect may come within 100 ms.
    EXPECT_FALSE(app.next(100));
}

TEST_F(ExchangeCalls, AFarEndHangsUpItsCallToThePcAfterSomeBlocks) {
    CmsgApplication app;
    ASSERT_TRUE(app.registered());
    // The third value is the number of blocks after which the far end hangs up.
    answerCallToPc(app, {CallFate::Answer, 0, 2});
    const std::uint32_t ncci = takeB3(app);
    roundTrip(app, ncci, "1");
    // The second block reaches the limit, but its reply must still arrive before the link goes
    // down.
    ASSERT_EQ(sendData(app, ncci, layer3("2"), 2), 0u);
    expect(app, CAPI_DATA_B3, CAPI_CONF);
    app.answer(expect(app, CAPI_DATA_B3, CAPI_IND).cmsg);
    app.answer(expect(app, CAPI_DISCONNECT_B3, CAPI_IND).cmsg);
    expect(app, CAPI_DISCONNECT, CAPI_IND);
}

TEST_F(ExchangeCalls, FaultsOfOneFarEndLeaveTheOthersAlone) {
    server->withExchange([](Exchange &e) {
        EXPECT_TRUE(e.setFarEndFaults("lcr", {CallFate::Refuse, 0x3491, 0}));
        // An unknown name is reported by the return value.
        EXPECT_FALSE(e.setFarEndFaults("nobody", {}));
    });
    CmsgApplication app;
    ASSERT_TRUE(app.registered());
    connectReq(app, {}, "0301");
    expect(app, CAPI_CONNECT, CAPI_CONF);
    EXPECT_EQ(expect(app, CAPI_DISCONNECT, CAPI_IND).cmsg.Reason, 0x3491);
    // "charge" must still connect while "lcr" refuses.
    connect(app, {0xA0, 0xD0, 'K', 'G'});
}

} // namespace
} // namespace sim::isdn
