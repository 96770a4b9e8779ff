// A client program for the end-to-end test of CLayerPP_Cti. It lives beside linkctl, as the
// configuration program does, since the link library starts the control program from the
// folder of the program that binds it. It opens the layer under a probe, waits for the link,
// sends the block given as its argument, prints what comes back and closes:
//
//   cti_layer_client 1C0004110001  ->  "open 1", "connected", "write 1", "recv 1c0004110001", "closed 0"

#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/message_target.h"
#include "protocol/cti/layer_cti.h"
#include "protocol/layer_events.h"
#include "layer_fixtures.h"

#include <cstdio>
#include <poll.h>

namespace {

void say(const std::string &line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    using namespace protocol;
    using namespace protocol::testing;
    if (argc != 2)
        return 2;
    platform::EventLoop loop;
    RecordingTrace trace;
    LayerRegistry registry{platform::SystemClock::instance(), trace};
    TopProbe top{registry};
    top.readOnData = true;
    std::uint32_t messageId = 0;
    CLayerPP_Cti *layer = nullptr;
    platform::CallbackTarget window("CtiLayerClient", "", [&](const platform::Message &m) -> platform::LResult {
        if (layer && messageId != 0 && m.id == messageId)
            layer->OnRx(static_cast<std::uint32_t>(m.lParam), -1, 0, 0);
        return 0;
    });
    CLayerPP_Cti cti(registry, window.handle(), &messageId);
    layer = &cti;
    cti.LinkUp(&top, CLayerPP_Cti::kServiceCfg);

    const auto serveUntil = [&](auto done) {
        for (int round = 0; round < 2000 && !done(); ++round) {
            pollfd fd{loop.pollFd(), POLLIN, 0};
            ::poll(&fd, 1, 10);
            loop.pump();
        }
        return done();
    };

    say("open " + std::to_string(cti.Open()));
    if (!serveUntil([&] { return cti.IsConnected(); }))
        return 1;
    say("connected");
    const Bytes block = Hex(argv[1]);
    say("write " + std::to_string(cti.Write(block.data(), static_cast<std::uint32_t>(block.size()))));
    if (!serveUntil([&] { return !top.received.empty(); }))
        return 1;
    std::string hex = ToHex(top.received.front());
    std::string compact;
    for (char c : hex)
        if (c != ' ')
            compact += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    say("recv " + compact);
    cti.Close();
    say(std::string("closed ") + (cti.IsLibraryBound() ? "1" : "0"));
    return 0;
}
