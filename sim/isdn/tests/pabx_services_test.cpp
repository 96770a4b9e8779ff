// The PABX's service kinds behind the exchange: each call a connection of its own to the session
// side, the PI answer of its kind, several services on one call, and a part's call to the PC.
#include "exchange_fixture.h"

#include "sim/isdn/pabx_far_ends.h"

namespace sim::isdn {
namespace {

// Frames a body as a session message. The two length bytes, high byte first, count type and
// reference too: a body of 12 bytes gives 00 0E. The type ends up at index 8 and the reference at
// index 9, where the tests read it.
Bytes Session(std::uint8_t type, std::uint8_t reference, const Bytes &body) {
    Bytes m = {0x10, 0x00, 0x00, 0x02, 0xF0, 0x80, std::uint8_t((body.size() + 2) >> 8),
               std::uint8_t(body.size() + 2), type, reference};
    m.insert(m.end(), body.begin(), body.end());
    return m;
}

// The body is three items of a tag, a two-byte length and a value; the user id is the value of tag
// 05.
Bytes LoginOf(std::uint8_t userId) {
    return Session(1, 0, {0x05, 0x00, 0x01, userId, 0x01, 0x00, 0x01, 0x00, 0x02, 0x00, 0x01, 0x00});
}

// The LCR part: answers each data message with "L" and asks for a call back to the PC.
class CallingBackPart : public sim::pabx::ServicePart {
public:
    // Keeps a reference, so the parts must outlive this object.
    explicit CallingBackPart(sim::pabx::ServiceParts &parts) : m_parts(parts) {}
    std::vector<sim::pabx::Bytes> Data(const sim::pabx::ServiceSession &, const sim::pabx::Bytes &) override {
        // 4 is the user id under which SetUp() registers this part.
        m_parts.RequestCallToPc(4);
        // Only the body is returned; the application receives it framed as Session(3, 0x08,
        // {'L'}).
        return {{'L'}};
    }

private:
    sim::pabx::ServiceParts &m_parts;
};

class PabxServices : public ExchangeTest {
protected:
    // The part is registered and the far ends are set before the server starts. Calls to the PC
    // are connected last, because that step needs the running exchange.
    void SetUp() override {
        pabx.Parts().Register(4, lcr);
        ExchangeOptions options;
        options.farEnds = PabxFarEnds(pabx);
        start(std::move(options));
        server->withExchange([&](Exchange &e) { PlaceCallsToPcFor(pabx, e); });
    }

    // Returns the next data block and drops what comes before it, such as the confirmation, so it
    // does not suit a test that waits for other indications. The result is empty if nothing
    // arrives.
    Bytes exchangeBlock(CmsgApplication &app, std::uint32_t ncci, const Bytes &block) {
        EXPECT_EQ(sendData(app, ncci, block, 1), 0u);
        for (;;) {
            auto r = app.next();
            if (!r) return {};
            if (r->cmsg.Command == CAPI_DATA_B3 && r->cmsg.Subcommand == CAPI_IND) {
                app.answer(r->cmsg);
                return r->data;
            }
        }
    }

    // Has to be declared before lcr, whose initializer calls pabx.Parts().
    sim::pabx::PabxSetup pabx{sim::pabx::PabxOptions{}};
    CallingBackPart lcr{pabx.Parts()};
};

TEST_F(PabxServices, EachKindsCallAnswersWithItsCode) {
    CmsgApplication app;
    ASSERT_TRUE(app.registered());
    for (const auto &[pair, code] : std::vector<std::pair<std::string, std::uint8_t>>{
             {"KF", 0x81}, {"KD", 0x83}, {"KG", 0x85}, {"KL", 0x87}}) {
        const std::uint32_t ncci = connect(app, {0xA0, 0xD0, std::uint8_t(pair[0]), std::uint8_t(pair[1])});
        // The answer repeats the query with only its sixth byte changed: for "KL", 0x80 becomes
        // 0x87.
        EXPECT_EQ(exchangeBlock(app, ncci, {0x10, 0x00, 0x00, 0x03, 0x01, 0x80, 0x00}),
                  (Bytes{0x10, 0x00, 0x00, 0x03, 0x01, code, 0x00})) << pair;
        _cmsg disc;
        capi_cmsg_header(&disc, app.applId(), CAPI_DISCONNECT, CAPI_REQ, 3, ncci & 0xFFFF);
        ASSERT_EQ(app.put(disc), 0u);
        // Empties the queue and answers the indications of the old call. The next connect()
        // expects its CONNECT_CONF as the very next message and would trip over leftovers.
        while (auto r = app.next(100))
            if (r->cmsg.Subcommand == CAPI_IND) app.answer(r->cmsg);
    }
}

TEST_F(PabxServices, TwoServicesShareACallAndAPartCallsThePcBack) {
    CmsgApplication app;
    ASSERT_TRUE(app.registered());
    // The call back at the end is offered only to an application that listens on the controller.
    listen(app, 1);
    const std::uint32_t ncci = connect(app, {0xA0, 0xD0, 'K', 'L'});
    // Takes the identification answer off the queue, so that the next block returned belongs to
    // the login.
    exchangeBlock(app, ncci, {0x10, 0x00, 0x00, 0x03, 0x01, 0x80, 0x00});
    // Index 9 is the reference the PABX gives the new session: 0x07 here and 0x08 for the second
    // login. The data message below uses 0x08 to reach the LCR part.
    EXPECT_EQ(exchangeBlock(app, ncci, LoginOf(1))[9], 0x07) << "configuration";
    EXPECT_EQ(exchangeBlock(app, ncci, LoginOf(4))[9], 0x08) << "LCR on the same call";
    // The refusal carries reference 0 and repeats the unknown user id, 9, under tag 05.
    EXPECT_EQ(exchangeBlock(app, ncci, LoginOf(9)), Session(4, 0, {0x03, 0x00, 0x01, 0x02, 0x04, 0x00, 0x01, 0x01,
                                                                    0x05, 0x00, 0x01, 0x09}))
        << "a user id nobody serves";

    ASSERT_EQ(sendData(app, ncci, Session(3, 0x08, {0x42}), 2), 0u);
    bool data = false, offered = false;
    // The part's answer and the call back may come in either order, and the confirmation is
    // skipped. A missing message ends the test through the assertion, so the loop cannot run on.
    while (!(data && offered)) {
        auto r = app.next();
        ASSERT_TRUE(r);
        if (r->cmsg.Command == CAPI_DATA_B3 && r->cmsg.Subcommand == CAPI_IND) {
            EXPECT_EQ(r->data, Session(3, 0x08, {'L'}));
            app.answer(r->cmsg);
            data = true;
        }
        if (r->cmsg.Command == CAPI_CONNECT && r->cmsg.Subcommand == CAPI_IND) {
            // The first byte of a CAPI struct is its length, here 4, and is not part of the
            // content.
            const Bytes sub(r->cmsg.CallingPartySubaddress + 1,
                            r->cmsg.CallingPartySubaddress + 1 + r->cmsg.CallingPartySubaddress[0]);
            EXPECT_EQ(sub, (Bytes{0xA0, 0xD0, 'K', 'L'})) << "the call back comes from the LCR far end";
            offered = true;
        }
    }
}

} // namespace
} // namespace sim::isdn
