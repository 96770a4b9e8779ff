// The transfer stack over a PABX side that says whatever the input says: the transport and
// session layers, the transfer layer and the job states with every record block parser they
// use. The first byte picks the job and whether the session layers take part; the rest is a
// list of messages, each a length byte and its bytes, delivered one by one. The stack never
// writes more than its buffers hold and reports only the states it has.

#include "fuzz_check.h"
#include "transfer_job.h"

#include "protocol/layer_spdu.h"
#include "protocol/layer_tpdu.h"

#include <cstdint>

namespace {

using namespace protocol;
using protocol::testing::Bytes;

bool KnownState(std::uint32_t state)
{
    return state == 0x300 || state == 0x301 || state == 0x302 || state == 0 || state == 0xFFFF;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint32_t job = data[0] % 12;
    const bool session = (data[0] & 0x80) != 0;

    fuzz::TransferJob transfer(job);
    LayerRegistry &registry = transfer.registry;
    CLayerPP_Data &top = transfer.top;
    CLayerPP_Spdu spdu(registry);
    CLayerPP_Tpdu tpdu(registry);
    protocol::testing::ScriptedBottom bottom(registry);
    if (session) {
        spdu.LinkUp(&top, "6|Username|PC_Konfiguration");
        tpdu.LinkUp(&spdu, 0x80);
        bottom.LinkUp(&tpdu, 0x40);
    } else {
        bottom.LinkUp(&top, 0);
    }
    top.Open();
    bottom.Connect();

    std::size_t pos = 1;
    while (pos < size) {
        const std::size_t announced = data[pos++];
        const std::size_t length = std::min(announced, size - pos);
        bottom.Deliver(Bytes(data + pos, data + pos + length));
        pos += length;
        FUZZ_CHECK(KnownState(top.GetState()));
        top.GetProgress();
    }
    for (const Bytes &frame : bottom.written)
        FUZZ_CHECK(frame.size() <= 256);
    top.Close();
    return 0;
}
