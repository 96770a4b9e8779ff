// The messages CAPI hands the port, as a far end or a damaged driver could make
// them. The decoders read only within the message and keep texts within their
// fields; a port set up on a scripted CAPI, fed the input as a run of messages
// (each as long as its own length field says), keeps its records consistent,
// never gives back more channels than a controller has, and puts only whole
// messages of its own application.
#include "remote/isdnport/isdnport_wnd.h"
#include "remote/isdnport/port_indications.h"
#include "remote/isdnport/tests/port_harness.h"
#include "remote/isdnport/tests/scripted_capi.h"

#include "platform/event_loop.h"

#include <cstdio>
#include <cstdlib>

#define PORT_FUZZ_CHECK(condition)                                                                 \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "invariant failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

namespace {

using namespace remote::isdnport;
using remote::isdnport::testing::Bytes;

std::size_t Contents(const ConnectIndication &c)
{
    return c.calledNumber.size() + c.callingNumber.size() + c.calledSubaddress.size() +
           c.callingSubaddress.size() + c.bc.size() + c.llc.size() + c.hlc.size() + c.additionalInfo.size();
}

void CheckDecoders(std::span<const std::uint8_t> message)
{
    const auto header = DecodeHeader(message);
    if (!header)
        return;
    PORT_FUZZ_CHECK(header->length >= 12 && header->length <= message.size());
    if (const auto ind = DecodeConnectInd(message)) {
        // Eight structs with their length bytes, the PLCI and the CIP value.
        PORT_FUZZ_CHECK(Contents(*ind) + 8 + 14 <= header->length);
        PORT_FUZZ_CHECK(CallingNumberText(ind->callingNumber).size() <= 39);
        PORT_FUZZ_CHECK(DigitsAfter(ind->calledNumber, 1).size() <= 39);
    }
    if (const auto info = DecodeInfoInd(message))
        PORT_FUZZ_CHECK(info->element.size() + 15 <= header->length);
    if (const auto facility = DecodeFacility(message, true))
        PORT_FUZZ_CHECK(facility->parameter.size() + 17 <= header->length);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static platform::ManualClock clock;
    static platform::EventLoop loop(clock);
    static remote::isdnport::testing::Listener listener;

    remote::isdnport::testing::ScriptedState state;
    state.bChannels = {2, 2};
    state.clock = &clock;
    auto *port = new CIsdnportWnd(PortEnvironment{
        [&state](platform::capi::BindError *) { return std::make_unique<remote::isdnport::testing::ScriptedCapi>(state); },
        nullptr, &clock, "Port fuzz"});
    PORT_FUZZ_CHECK(port->Construct(listener.handle(), 0, 0) == 1);

    std::size_t at = 0;
    while (at < size) {
        const std::size_t stated = size - at >= 2 ? std::size_t(data[at] | (data[at + 1] << 8)) : 1;
        const std::size_t length = std::max<std::size_t>(1, std::min(stated, size - at));
        const std::span<const std::uint8_t> message(data + at, length);
        at += length;
        CheckDecoders(message);
        remote::isdnport::testing::Queue(state, Bytes(message.begin(), message.end()), Bytes(16, 0x55));
        port->OnCapiNotify();
        loop.processPending();

        for (int c = 0; c < 2; ++c)
            PORT_FUZZ_CHECK(port->FreeBChannels(c) >= 0 && port->FreeBChannels(c) <= 2);
        for (const auto &connection : port->Records().connections())
            for (const auto &pipe : connection->pipes)
                PORT_FUZZ_CHECK(pipe->connection == connection.get());
        for (const Bytes &put : state.put) {
            const auto header = DecodeHeader(put);
            PORT_FUZZ_CHECK(header && header->length == put.size() && header->applId == state.applId);
        }
        state.put.clear();
    }
    port->Release();
    return 0;
}
