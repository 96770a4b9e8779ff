// The CAPI layer end to end: the real libcapi20 over TCP to the simulator's
// exchange, on a manual clock that moves one 100 ms tick each time the library
// has a message waiting.
#include "protocol/capi/config_call.h"
#include "protocol/capi/layer_capi.h"
#include "protocol/clock_timer_host.h"
#include "protocol/layer_spdu.h"
#include "protocol/layer_tpdu.h"
#include "sim/isdn/testing/capi_test_peer.h"

#include "layer_fixtures.h"
#include "library_ticks.h"
#include "mini_pabx.h"

#include <gtest/gtest.h>

#include <mutex>
#include <optional>

namespace protocol::testing {
namespace {

using sim::isdn::CallFate;
using sim::isdn::Exchange;
using sim::isdn::ExchangeOptions;

// The exchange is set to expect the same calling subaddress that Start gives the layer by default,
// so a call ends early only when a case changes the fate or passes another subaddress.
ExchangeOptions ConfigCallExchange(CallFate fate = CallFate::Answer)
{
    ExchangeOptions o;
    o.fate = fate;
    o.callingSubaddress = capi::ConfigCallCallingSubaddress;
    return o;
}

class CapiOverExchange : public ::testing::Test {
protected:
    void SetUp() override
    {
        registry.SetTimerHost(&host);
        // The session's logout wait runs on the manual clock too.
        registry.SetWaitStep([this](std::int64_t remaining) { clock.advance(remaining); });
    }

    // Creates the layer without opening it. `api` stays null until the layer runs the binder, and
    // TickUntil gives up on a null `api`, so open the layer before ticking.
    void Start(ExchangeOptions options, std::string_view callingSub = capi::ConfigCallCallingSubaddress)
    {
        server = sim::isdn::testing::startExchange(std::move(options), &pabx);
        ASSERT_TRUE(server);
        layer = std::make_unique<CLayerPP_Capi>(
            registry, false, capi::ConfigCallCallingNumber, capi::ConfigCallCalledNumber, callingSub, "",
            capi::ConfigCallCip, true, nullptr,
            RealLibraryKeeping(api));
    }

    bool TickUntil(const std::function<bool()> &done)
    {
        return protocol::testing::TickUntil(api, *layer, clock, host, done);
    }

    // Searches the whole history, so an event still counts after later ones have followed it.
    bool TopGot(std::uint32_t event) const
    {
        return std::find(top.events.begin(), top.events.end(), event) != top.events.end();
    }

    // The exchange's copy of the last such message from the layer; waits a
    // little, since the library delivers it on its own time.
    std::optional<sim::isdn::CapiMessage> Sent(std::uint8_t command, std::uint8_t subcommand)
    {
        std::optional<sim::isdn::CapiMessage> found;
        server->waitUntil([&](const Exchange &e) {
            // There is no break on a match, so a later message overwrites an earlier one and the
            // last one wins.
            for (const auto &m : e.fromApplications())
                if (m.command == command && m.subcommand == subcommand)
                    found = m;
            return found.has_value();
        }, 2000);
        return found;
    }

    // A message that never came gives empty parameters, so a hex comparison fails with a readable
    // difference instead of reading an empty optional.
    sim::isdn::Bytes SentParams(std::uint8_t command, std::uint8_t subcommand)
    {
        const auto m = Sent(command, subcommand);
        return m ? m->params : sim::isdn::Bytes{};
    }

    // The declaration order matters. Members are destroyed in reverse, so the layer goes first,
    // while the top, host and registry it works with still exist, and the server goes before the
    // pabx it holds a pointer to.
    MiniPabx pabx;
    std::unique_ptr<sim::isdn::ExchangeServer> server;
    platform::ManualClock clock;
    RecordingTrace trace;
    LayerRegistry registry{clock, trace};
    ClockTimerHost host{clock, [this](unsigned id) { registry.TimerProc(id); }};
    TopProbe top{registry};
    // Borrowed: the layer owns the binding, so this must not be used once the layer has let the
    // library go. TickUntil checks `done` before it touches the pointer, which lets a wait end on
    // the very tick that closes the layer.
    platform::capi::Api *api = nullptr;
    std::unique_ptr<CLayerPP_Capi> layer;
};

// In the CONNECT_REQ parameters each structure starts with its length: in 04 A0 D0 4B 46, four
// bytes follow the 04, and the last two are the letters KF of the calling subaddress.
TEST_F(CapiOverExchange, PlacesTheConfigurationCall)
{
    Start(ConfigCallExchange());
    layer->LinkUp(&top, 0);
    ASSERT_EQ(top.Open(), 1);
    EXPECT_NE(layer->ApplicationId(), 0u); // whatever the machine hands out
    EXPECT_EQ(layer->Manufacturer(), "pabxsim ISDN exchange");
    ASSERT_TRUE(TickUntil([&] { return TopGot(IND_CONNECT); }));
    EXPECT_EQ(layer->GetState(), 0xE00u);

    // The CONNECT_REQ as the exchange took it off the wire.
    EXPECT_EQ(ToHex(SentParams(0x02, 0x80)), "01 00 00 00 02 00 03 80 35 39 04 00 80 31 31 01 80 04 A0 D0 4B 46 "
                                             "09 00 00 00 00 00 00 00 00 00 00 00 00 00");
    // CONNECT_B3_ACTIVE_RESP, the layer's last step before it counts as connected.
    const auto resp = Sent(0x83, 0x83);
    ASSERT_TRUE(resp);
    EXPECT_NE(resp->number, CLayerPP_Capi::kRequestNumber); // the indication's number, echoed

    // MiniPabx answers exactly these four bytes with 03 01 00 00, so the reply proves the block
    // crossed the B channel in both directions.
    const Bytes pi = Hex("03 01 80 00");
    EXPECT_EQ(top.Write(pi.data(), 4), 4);
    top.readOnData = true;
    ASSERT_TRUE(TickUntil([&] { return top.received.size() == 1; }));
    EXPECT_EQ(ToHex(top.received[0]), "03 01 00 00");

    EXPECT_EQ(top.Close(), 1);
    // The pabx learns of the hang-up on the exchange's side, not within Close, hence the wait.
    // Close must bring exactly one callDown.
    ASSERT_TRUE(server->waitUntil([&](const Exchange &) { return pabx.downs == 1; }, 2000));
    EXPECT_TRUE(Sent(0x04, 0x80)); // DISCONNECT_REQ before the release
}

TEST_F(CapiOverExchange, CarriesASessionOverTheBChannel)
{
    Start(ConfigCallExchange());
    CLayerPP_Spdu spdu{registry};
    CLayerPP_Tpdu tpdu{registry};
    // The stack is linked from the top down: probe, session, transport, then the CAPI layer at the
    // bottom.
    ASSERT_EQ(spdu.LinkUp(&top, "1||Fernkonfiguration"), 1);
    ASSERT_EQ(tpdu.LinkUp(&spdu, 0x80), 1);
    ASSERT_EQ(layer->LinkUp(&tpdu, 0), 1);
    ASSERT_EQ(top.Open(), 1);
    ASSERT_TRUE(TickUntil([&] { return TopGot(IND_CONNECT); }));
    {
        // MiniPabx::received appends to `seen` under this lock, so the test takes it before
        // reading.
        std::lock_guard guard(pabx.lock);
        ASSERT_EQ(pabx.seen.size(), 2u);
        // The transport connect is seen[0] and the login seen[1]. In the login 1E (30) counts the
        // bytes after it, and 12 (18) counts the 17 letters of the name plus the closing zero.
        EXPECT_EQ(ToHex(pabx.seen[1]), "02 F0 80 00 1E 01 00 05 00 01 01 01 00 00 02 00 12 46 65 72 6E 6B 6F 6E 66 "
                                       "69 67 75 72 61 74 69 6F 6E 00");
    }
    top.readOnData = true;
    const Bytes frame = Hex("1D 00 01 00");
    // The session layer wraps the frame as a data message, which MiniPabx sends back unchanged, so
    // the top reads its own frame again.
    EXPECT_GT(top.Write(frame.data(), std::uint32_t(frame.size())), 0);
    ASSERT_TRUE(TickUntil([&] { return !top.received.empty(); }));
    EXPECT_EQ(ToHex(top.received[0]), "1D 00 01 00");
    top.Close();
    // spdu and tpdu are locals and die before the fixture's layer, so the chain is taken apart
    // while all its parts exist.
    layer->Unlink();
    tpdu.Unlink();
    spdu.Unlink();
}

struct EndCase {
    // Also becomes the test's name suffix, so it must be unique and free of spaces and
    // punctuation.
    const char *name;
    ExchangeOptions options;
    const char *callingSubaddress;
};

// Lets GoogleTest print the case by name instead of dumping the struct's bytes.
void PrintTo(const EndCase &c, std::ostream *os) { *os << c.name; }

class CapiCallEnds : public CapiOverExchange, public ::testing::WithParamInterface<EndCase> {};

TEST_P(CapiCallEnds, TheTopSeesADisconnectAndTheLayerCloses)
{
    Start(GetParam().options, GetParam().callingSubaddress);
    layer->LinkUp(&top, 0);
    ASSERT_EQ(top.Open(), 1);
    ASSERT_TRUE(TickUntil([&] { return TopGot(IND_DISCONNECT); }));
    // The call must end before it was ever reported as connected.
    EXPECT_FALSE(TopGot(IND_CONNECT));
    EXPECT_EQ(layer->GetState(), 0x300u);
    EXPECT_TRUE(Sent(0x04, 0x83)); // DISCONNECT_RESP
}

// One cause per case: the first has the matching subaddress but an exchange that refuses, the
// second an exchange that would answer but a subaddress it does not expect.
INSTANTIATE_TEST_SUITE_P(Cases, CapiCallEnds,
                         ::testing::Values(EndCase{"Refused", ConfigCallExchange(CallFate::Refuse), "KF"},
                                           EndCase{"WrongSubaddress", ConfigCallExchange(), "XY"}),
                         [](const auto &info) { return info.param.name; });

TEST_F(CapiOverExchange, TheFarEndHangsUp)
{
    Start(ConfigCallExchange());
    layer->LinkUp(&top, 0);
    ASSERT_EQ(top.Open(), 1);
    ASSERT_TRUE(TickUntil([&] { return TopGot(IND_CONNECT); }));
    // The B3 connection is cleared first and the call after it, so the DISCONNECT_B3_RESP is
    // already on its way when the top hears IND_DISCONNECT.
    server->withExchange([](Exchange &e) { e.hangUp(); });
    ASSERT_TRUE(TickUntil([&] { return TopGot(IND_DISCONNECT); }));
    EXPECT_TRUE(Sent(0x84, 0x83)); // DISCONNECT_B3_RESP
    EXPECT_EQ(layer->GetState(), 0x300u);
}

TEST_F(CapiOverExchange, ATickWithNothingQueuedReturnsAtOnce)
{
    Start(ConfigCallExchange(CallFate::NoAnswer));
    layer->LinkUp(&top, 0);
    ASSERT_EQ(top.Open(), 1);
    // A non-zero PLCI shows that the CONNECT_REQ was confirmed. With NoAnswer nothing follows it,
    // so the library's queue is empty from here on.
    ASSERT_TRUE(TickUntil([&] { return layer->Plci() != 0; }));
    // The library would block in its get-message here; the layer must not.
    RunTimersFor(clock, host, 10 * CLayerPP_Capi::kPollMs);
    // Still the calling state: neither connected (0xE00) nor closed (0x300).
    EXPECT_EQ(layer->GetState(), 0xF00u);
    EXPECT_TRUE(top.events.empty());
}

} // namespace
} // namespace protocol::testing
