// A whole transfer stack (transfer, session, transport, CAPI) over the real
// libcapi20 and the simulator's exchange, with the job's states played by a test
// double that requests one record per state.
#include "protocol/capi/config_call.h"
#include "protocol/capi/layer_capi.h"
#include "protocol/layer_data.h"
#include "protocol/layer_spdu.h"
#include "protocol/layer_tpdu.h"
#include "sim/isdn/testing/capi_test_peer.h"

#include "data/cdata.h"
#include "data/edition_context.h"

#include "layer_fixtures.h"
#include "library_ticks.h"
#include "mini_pabx.h"

#include <gtest/gtest.h>

namespace protocol::testing {
namespace {

using sim::isdn::CallFate;
using sim::isdn::ExchangeOptions;

// Builds the request 10 00 01 and takes any reply whole.
class EchoedRecord final : public CData {
public:
    std::unique_ptr<CData> NewDeepCopy() const override { return std::make_unique<EchoedRecord>(*this); }
    int MoveFile(CData_FileExRam &, int, int) override { return 1; }
    // Modes 0 and 1 accept the whole buffer without looking at it; any other mode writes the
    // 3-octet request, so the buffer needs room for at least 3.
    int MoveBlock(int mode, std::span<std::uint8_t> buffer, int) override
    {
        if (mode == 0 || mode == 1)
            return int(buffer.size());
        const std::uint8_t block[] = {0x10, 0x00, 0x01};
        std::copy(std::begin(block), std::end(block), buffer.begin());
        return int(sizeof block);
    }
};

class OneRequestPerState final : public TransferStates {
public:
    // The entry call of a state sends the request, and later calls try to take the reply. A result
    // of 0 changes nothing, so the state stays and waits for the next Run.
    void Run(CLayerPP_Data &layer) override
    {
        if (layer.IsEntry()) {
            layer.TransferRecord(3, &record, 0);
        } else if (layer.TransferRecord(0, &record, 0) != 0) {
            // Counted before NextState, so `replies` is the number of states that were answered.
            ++replies;
            layer.NextState();
        }
    }
    EchoedRecord record;
    int replies = 0;
};

struct TransferCase {
    const char *name;
    CallFate fate;
    const char *callingSubaddress;
    int hangUpAfterBlocks; // counted from the transport connect on
    std::uint32_t finalState;
    int replies;
};

// GoogleTest finds this overload by argument type and prints the case's name instead of its raw
// bytes.
void PrintTo(const TransferCase &c, std::ostream *os) { *os << c.name; }

class CapiTransfer : public ::testing::TestWithParam<TransferCase> {
protected:
    void SetUp() override
    {
        registry.SetTimerHost(&host);
        // The manual clock stands still by itself; this step moves it on by what remains, so a
        // wait ends without real time passing.
        registry.SetWaitStep([this](std::int64_t remaining) { clock.advance(remaining); });
    }

    platform::ManualClock clock;
    RecordingTrace trace;
    LayerRegistry registry{clock, trace};
    ClockTimerHost host{clock, [this](unsigned id) { registry.TimerProc(id); }};
    EditionContext edition;
    OneRequestPerState states;
    MiniPabx pabx;
    platform::capi::Api *api = nullptr;
};

TEST_P(CapiTransfer, EndsAsTheCallGoes)
{
    const TransferCase &c = GetParam();
    ExchangeOptions options;
    options.fate = c.fate;
    // The exchange keeps the configuration call's subaddress while the layer uses the case's own,
    // which is how "XY" comes to fail.
    options.callingSubaddress = capi::ConfigCallCallingSubaddress;
    options.hangUpAfterBlocks = c.hangUpAfterBlocks;
    // The exchange keeps using `pabx`, a fixture member that outlives this local server. The
    // layers below are declared later and so go before the server does.
    auto server = sim::isdn::testing::startExchange(options, &pabx);
    ASSERT_TRUE(server);

    // No data set is needed, since the states double transfers its own record.
    CLayerPP_Data data(registry, nullptr, kJobReadDialInd, edition, &states); // states 20, 21, then End
    CLayerPP_Spdu spdu(registry);
    CLayerPP_Tpdu tpdu(registry);
    CLayerPP_Capi capiLayer(registry, false, capi::ConfigCallCallingNumber, capi::ConfigCallCalledNumber,
                            c.callingSubaddress, "", capi::ConfigCallCip, true, nullptr,
                            RealLibraryKeeping(api));
    // Linked from the top down, each lower layer to the one above it; only then is the stack
    // opened, at its top.
    ASSERT_EQ(spdu.LinkUp(&data, "1||Fernkonfiguration"), 1);
    ASSERT_EQ(tpdu.LinkUp(&spdu, 0x80), 1);
    ASSERT_EQ(capiLayer.LinkUp(&tpdu, 0), 1);
    ASSERT_EQ(data.Open(), 1);

    // Stops on success and on both failure values, so a failing job ends the wait early; State()
    // below tells which it was.
    auto finished = [&] {
        const std::uint32_t state = data.GetState();
        return state == 0x302 || state == 0 || state == 0xFFFF;
    };
    // Expectations rather than assertions from here on, so that the stack is closed and unlinked
    // from the bottom up even when one fails.
    EXPECT_TRUE(TickUntil(api, capiLayer, clock, host, finished, 40));
    EXPECT_EQ(data.State(), c.finalState);
    EXPECT_EQ(states.replies, c.replies);
    data.Close();
    capiLayer.Unlink();
    tpdu.Unlink();
    spdu.Unlink();
}

// A completed job counts 2 replies, one each for states 20 and 21. A refused call or a wrong
// subaddress never gets as far as a request's reply. With a hang-up after 3 blocks the first state
// is answered and the second is cut off, hence 1; a limit of 0 means no hang-up.
INSTANTIATE_TEST_SUITE_P(
    Cases, CapiTransfer,
    ::testing::Values(TransferCase{"Completes", CallFate::Answer, "KF", 0, CLayerPP_Data::kStateEnd, 2},
                      TransferCase{"Refused", CallFate::Refuse, "KF", 0, CLayerPP_Data::kStateErr, 0},
                      TransferCase{"WrongSubaddress", CallFate::Answer, "XY", 0, CLayerPP_Data::kStateErr, 0},
                      TransferCase{"FarEndHangsUp", CallFate::Answer, "KF", 3, CLayerPP_Data::kStateErr, 1}),
    [](const auto &info) { return info.param.name; });

} // namespace
} // namespace protocol::testing
