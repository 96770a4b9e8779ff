// Whole configuration jobs over ISDN: the configuration program's stack (transfer layer with the
// job states, session, transport, CAPI) on the real libcapi20, through the simulator's exchange
// over its socket, to the simulator's PABX side and its block store. What reaches the PABX and
// what the job reads are checked against the same job over a scripted bottom layer that asks the
// same store directly.

#include "protocol/capi/config_call.h"
#include "protocol/capi/layer_capi.h"
#include "protocol/layer_data.h"
#include "protocol/layer_spdu.h"
#include "protocol/layer_tpdu.h"
#include "protocol/states/transfer_state_machine.h"
#include "sim/isdn/testing/capi_test_peer.h"
#include "sim/isdn/upper_part_peer.h"
#include "sim/pabx/golden_blocks.h"
#include "sim/pabx/pabx_part.h"

#include "data/all/cdata_all.h"
#include "data/edition_context.h"
#include "data/records/global.h"

#include "link/linkdrv/tests/child_process.h"

#include "layer_fixtures.h"
#include "library_ticks.h"
#include "watching_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <cstdlib>
#include <functional>

#include <poll.h>

namespace protocol::testing {
namespace {

using sim::pabx::Firmware;

const Bytes kPinKey = Hex("1F 00 01 00");
// The PABX's clock record, which every configuration send sets to the PC's time.
const Bytes kClockKey = Hex("13 00 01");

bool IsClock(const Bytes &frame)
{
    return frame.size() >= 6 && std::equal(kClockKey.begin(), kClockKey.end(), frame.begin() + 3);
}

// "" when both hold the same frames (the clock's aside), else where they first differ.
std::string FirstDifference(const std::vector<Bytes> &a, const std::vector<Bytes> &b)
{
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i] && !(IsClock(a[i]) && IsClock(b[i])))
            return "frame " + std::to_string(i) + ": " + ToHex(a[i]) + " / " + ToHex(b[i]);
    return a.size() == b.size() ? std::string() : "counts " + std::to_string(a.size()) + " / " + std::to_string(b.size());
}

// The records the PABX holds, its clock left out.
std::map<Bytes, Bytes> Records(const sim::pabx::BlockStore &store)
{
    std::map<Bytes, Bytes> records = store.Blocks();
    records.erase(kClockKey);
    return records;
}

struct Outcome {
    std::uint32_t state = 0;
    int progress = 0;
};

class CapiJobs : public ::testing::Test {
protected:
    void SetUp() override
    {
        registry.SetTimerHost(&watching);
        registry.SetWaitStep([this](std::int64_t remaining) { clock.advance(remaining); });
    }

    // A new PABX of that firmware behind a new exchange, with its session faults.
    void StartPabx(Firmware firmware, std::string_view pin, sim::pabx::SessionFaults faults = {})
    {
        server.reset();
        pabx = std::make_unique<Pabx>();
        sim::pabx::LoadGolden(pabx->store, firmware, pin);
        pabx->core.faults = faults;
        sim::isdn::ExchangeOptions options;
        options.callingSubaddress = capi::ConfigCallCallingSubaddress;
        server = sim::isdn::testing::startExchange(options, &pabx->side);
        ASSERT_TRUE(server);
    }

    // One job over ISDN on `all`, until it stops.
    Outcome OverIsdn(std::uint32_t job, CData_All &all, EditionContext &edition)
    {
        ScopedEditionContext current(edition);
        TransferStateMachine states;
        CLayerPP_Data data(registry, &all, job, edition, &states);
        CLayerPP_Spdu spdu(registry);
        CLayerPP_Tpdu tpdu(registry);
        platform::capi::Api *api = nullptr;
        CLayerPP_Capi capiLayer(registry, false, capi::ConfigCallCallingNumber, capi::ConfigCallCalledNumber,
                                capi::ConfigCallCallingSubaddress, "", capi::ConfigCallCip, true, nullptr,
                                RealLibraryKeeping(api));
        spdu.LinkUp(&data, "1||Fernkonfiguration");
        tpdu.LinkUp(&spdu, 0x80);
        capiLayer.LinkUp(&tpdu, 0);
        EXPECT_EQ(data.Open(), 1);
        const auto slot = static_cast<unsigned>(capiLayer.Slot());
        EXPECT_EQ(watching.watched.count(slot), 1u) << "the layer is woken by the library's descriptor";
        const auto stopped = [&] {
            const std::uint32_t s = data.GetState();
            return s != 0x300 && s != 0x301;
        };
        // The layer is woken whenever the library holds a message, as the program's loop does;
        // when nothing more comes, the PABX is silent and the time runs on to the reply time-out.
        for (int round = 0; round < 5000 && !stopped(); ++round) {
            const auto fd = watching.watched.find(slot);
            pollfd ready{fd == watching.watched.end() ? -1 : fd->second, POLLIN, 0};
            if (ready.fd >= 0 && ::poll(&ready, 1, 300) == 1)
                registry.ReadableProc(slot);
            else
                RunTimersFor(clock, host, edition.props.m_iTimeoutReply + 1);
        }
        EXPECT_TRUE(stopped());
        const Outcome out{data.GetState(), data.GetProgress()};
        data.Close();
        capiLayer.Unlink();
        tpdu.Unlink();
        spdu.Unlink();
        return out;
    }

    // The same job over a scripted bottom layer answered by `pabx` directly.
    Outcome OverAScriptedBottom(std::uint32_t job, CData_All &all, EditionContext &edition,
                                sim::pabx::BlockStore &pabx)
    {
        ScopedEditionContext current(edition);
        TransferStateMachine states;
        CLayerPP_Data data(registry, &all, job, edition, &states);
        ScriptedBottom bottom(registry);
        bottom.LinkUp(&data, 0);
        EXPECT_EQ(data.Open(), 1);
        bottom.Connect();
        for (std::size_t k = 0; k < bottom.written.size() && data.GetState() == 0x301; ++k)
            bottom.Deliver(pabx.Answer(bottom.written[k]));
        const Outcome out{data.GetState(), data.GetProgress()};
        data.Close();
        return out;
    }

    // What the simulator's PABX holds, read under the exchange's lock.
    template <class F>
    auto AtThePabx(F f)
    {
        decltype(f(pabx->store)) result{};
        server->withExchange([&](sim::isdn::Exchange &) { result = f(pabx->store); });
        return result;
    }

    bool TraceHolds(std::string_view text) const
    {
        return std::any_of(trace.lines.begin(), trace.lines.end(),
                           [&](const std::string &l) { return l.find(text) != std::string::npos; });
    }

    platform::ManualClock clock;
    RecordingTrace trace;
    LayerRegistry registry{clock, trace};
    ClockTimerHost host{clock, [this](unsigned id) { registry.TimerProc(id); }};
    WatchingHost watching{host};
    // The simulator's PABX side as the exchange's B channel reaches it.
    struct Pabx {
        sim::pabx::BlockStore store;
        sim::pabx::SessionCore core{store};
        sim::pabx::PabxPart part{core};
        sim::isdn::UpperPartPeer side{part};
    };
    std::unique_ptr<Pabx> pabx;
    std::unique_ptr<sim::isdn::ExchangeServer> server; // declared last: stopped before the PABX goes
};

TEST_F(CapiJobs, TheConfigurationIsReadAndSentBackThroughTheSimulatorsPabx)
{
    for (const Firmware firmware : {Firmware::V420, Firmware::V390}) {
        SCOPED_TRACE(firmware == Firmware::V420 ? "4.20" : "3.90");
        StartPabx(firmware, "4711");

        EditionContext readEdition;
        CData_All read;
        const Outcome reading = OverIsdn(kJobReadConfig, read, readEdition);
        EXPECT_EQ(reading.state, 0x302u);
        EXPECT_EQ(reading.progress, 100);
        EXPECT_EQ(read.Global().sVers1, firmware == Firmware::V420 ? "V4.20" : "V3.90");

        sim::pabx::BlockStore direct;
        sim::pabx::LoadGolden(direct, firmware, "4711");
        EditionContext referenceEdition;
        CData_All reference;
        EXPECT_EQ(OverAScriptedBottom(kJobReadConfig, reference, referenceEdition, direct).state, 0x302u);
        EXPECT_TRUE(read == reference) << "ISDN reads what the PABX holds";
        EXPECT_EQ(FirstDifference(AtThePabx([](sim::pabx::BlockStore &s) { return s.Frames(); }), direct.Frames()), "");

        // Sent back: the same frames as over any medium, and the PABX holds what it held.
        const auto held = AtThePabx([](sim::pabx::BlockStore &s) { return Records(s); });
        read.Global().m_sPinEntered = "4711";
        EditionContext sendEdition;
        EXPECT_EQ(OverIsdn(kJobSendConfig, read, sendEdition).state, 0x302u);
        reference.Global().m_sPinEntered = "4711";
        EditionContext referenceSendEdition;
        EXPECT_EQ(OverAScriptedBottom(kJobSendConfig, reference, referenceSendEdition, direct).state, 0x302u);
        const auto frames = AtThePabx([](sim::pabx::BlockStore &s) { return s.Frames(); });
        EXPECT_EQ(FirstDifference(frames, direct.Frames()), "");
        EXPECT_GT(std::count_if(frames.begin(), frames.end(), [](const Bytes &f) { return f[0] == 0x1D; }), 100);
        EXPECT_TRUE(AtThePabx([](sim::pabx::BlockStore &s) { return Records(s); }) == held)
            << "the configuration read goes back as it came";
    }
}

TEST_F(CapiJobs, AfterThePinJobTwoSendsPassTheCheckAndLeaveTheNewPin)
{
    StartPabx(Firmware::V420, "4711");
    const Bytes newPinBlock = Hex("1F 00 01 00 04 32 34 36 38 00 00");

    EditionContext pinEdition;
    CData_All pin;
    pin.Global().m_sPinEntered = "4711";
    pin.Global().m_sPinNew = "2468";
    EXPECT_EQ(OverIsdn(kJobPin, pin, pinEdition).state, 0x302u);
    EXPECT_EQ(AtThePabx([](sim::pabx::BlockStore &s) { return *s.Find(kPinKey); }), newPinBlock);

    for (int send = 0; send < 2; ++send) {
        SCOPED_TRACE(send);
        EditionContext edition;
        CData_All all;
        all.Global().m_sPinEntered = "2468";
        EXPECT_EQ(OverIsdn(kJobSendConfig, all, edition).state, 0x302u);
        EXPECT_EQ(AtThePabx([](sim::pabx::BlockStore &s) { return *s.Find(kPinKey); }), newPinBlock);
    }

    // With the old PIN the send is rejected before it writes anything.
    const std::size_t before = AtThePabx([](sim::pabx::BlockStore &s) { return s.Frames().size(); });
    EditionContext edition;
    CData_All all;
    all.Global().m_sPinEntered = "4711";
    EXPECT_EQ(OverIsdn(kJobSendConfig, all, edition).state, 0xFFFFu);
    const auto frames = AtThePabx([](sim::pabx::BlockStore &s) { return s.Frames(); });
    EXPECT_TRUE(std::none_of(frames.begin() + static_cast<long>(before), frames.end(),
                             [](const Bytes &f) { return f[0] == 0x1D; }));

    // No PIN reached the trace, neither as digits nor as the bytes of its block.
    for (const char *text : {"4711", "2468", "34 37 31 31", "32 34 36 38"})
        EXPECT_FALSE(TraceHolds(text)) << text;
}

// What a job over ISDN ends in when the PABX's session side misbehaves.
TEST_F(CapiJobs, SessionFaultsEndAsOverAnyMedium)
{
    struct Row {
        const char *name;
        std::uint32_t job;
        std::function<void(sim::pabx::SessionFaults &)> fault;
        std::uint32_t state;
        bool writes;
    };
    const Row rows[] = {
        {"login refused", kJobReadConfig, [](auto &f) { f.refuseLogin = true; }, 0, false},
        {"another session", kJobReadConfig, [](auto &f) { f.otherReference = true; }, 0, false},
        {"silent at frame 3", kJobReadConfig, [](auto &f) { f.silentAtFrame = 3; }, 0, false},
        {"duplicate while reading", kJobReadConfig, [](auto &f) { f.duplicateAtFrame = 10; }, 0x302, false},
        {"duplicate before the PIN", kJobSendConfig, [](auto &f) { f.duplicateAtFrame = 0; }, 0, false},
        {"short PIN block", kJobSendConfig, [](auto &f) { f.shortAtFrame = 2; }, 0, false},
        {"lying PIN block", kJobSendConfig, [](auto &f) { f.lyingAtFrame = 2; }, 0, false},
        {"call forwarding acknowledgement cut short", kJobSendAws, [](auto &f) { f.shortAtFrame = 0; }, 0, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        sim::pabx::SessionFaults faults;
        row.fault(faults);
        StartPabx(Firmware::V420, "4711", faults);
        EditionContext edition;
        CData_All all;
        all.Global().m_sPinEntered = "4711";
        EXPECT_EQ(OverIsdn(row.job, all, edition).state, row.state);
        const auto frames = AtThePabx([](sim::pabx::BlockStore &s) { return s.Frames(); });
        EXPECT_EQ(std::any_of(frames.begin(), frames.end(), [](const Bytes &f) { return f[0] == 0x1D; }), row.writes);
    }
}

// The same PABX side in pabxsim's own process, as a user tries ISDN without an adapter.
TEST_F(CapiJobs, PabxsimIsdnPlaysThePabxOfAFirmwareStep)
{
    linkdrv::testing::ChildProcess pabxsim(PABXSIM_PROGRAM, {"isdn", "--rc-home", std::getenv("HOME"), "--subaddress",
                                                             capi::ConfigCallCallingSubaddress, "--pabx", "390"});
    const std::string banner = pabxsim.readLine(10000);
    ASSERT_EQ(banner.rfind("pabxsim isdn on 127.0.0.1:", 0), 0u) << banner;
    EditionContext edition;
    CData_All all;
    EXPECT_EQ(OverIsdn(kJobReadConfig, all, edition).state, 0x302u);
    EXPECT_EQ(all.Global().sVers1, "V3.90");
    EXPECT_EQ(edition.edition.m_iVersion, 390);
}

} // namespace
} // namespace protocol::testing
