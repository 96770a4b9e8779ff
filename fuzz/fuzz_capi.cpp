// The CAPI message decoder and the CAPI bottom layer. Every message the decoder accepts lies
// within the bytes given and repeats their header; the layer, opened and fed the input as a
// list of messages (a length byte and its bytes each, B3 data in the rest of a DATA_B3_IND),
// one per poll, puts only messages that the decoder itself accepts.

#include "fuzz_check.h"

#include "platform/clock.h"
#include "protocol/capi/capi_message.h"
#include "protocol/capi/config_call.h"
#include "protocol/capi/layer_capi.h"
#include "protocol/capi/tests/fake_capi.h"
#include "protocol/clock_timer_host.h"
#include "protocol/tests/layer_fixtures.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using namespace protocol;
using protocol::testing::Bytes;

void CheckDecoded(std::span<const std::uint8_t> bytes)
{
    const auto m = capi::ParseMessage(bytes);
    if (!m)
        return;
    FUZZ_CHECK(m->length >= capi::HeaderSize && m->length <= bytes.size());
    FUZZ_CHECK(m->applId == (bytes[2] | (bytes[3] << 8)));
    FUZZ_CHECK(m->command == bytes[4] && m->subcommand == bytes[5]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    CheckDecoded({data, size});

    platform::ManualClock clock;
    protocol::testing::RecordingTrace trace;
    LayerRegistry registry{clock, trace};
    ClockTimerHost host{clock, [&](unsigned id) { registry.TimerProc(id); }};
    registry.SetTimerHost(&host);
    protocol::testing::FakeCapiState capi;
    protocol::testing::TopProbe top{registry};
    top.readOnData = true;
    CLayerPP_Capi layer(registry, false, capi::ConfigCallCallingNumber, capi::ConfigCallCalledNumber,
                        capi::ConfigCallCallingSubaddress, "", capi::ConfigCallCip, true, nullptr,
                        [&](platform::capi::BindError *) -> std::unique_ptr<platform::capi::Api> {
                            return std::make_unique<protocol::testing::FakeCapi>(capi);
                        });
    layer.LinkUp(&top, 0);
    top.Open();
    std::size_t pos = 0;
    while (pos < size) {
        const std::size_t announced = data[pos++];
        const std::size_t length = std::min(announced, size - pos);
        Bytes message(data + pos, data + pos + length);
        pos += length;
        CheckDecoded(message);
        capi.QueueRaw(message, Bytes(data + pos, data + size));
        RunTimersFor(clock, host, CLayerPP_Capi::kPollMs);
    }
    for (const auto &sent : capi.sent)
        FUZZ_CHECK(capi::ParseMessage(sent.bytes).has_value());
    top.Close();
    return 0;
}
