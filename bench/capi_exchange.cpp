/*
 * Runs configuration jobs through the protocol layers onto the real CAPI library, with a simulator
 * process at the far end. The simulator is shared by the whole process, while each job builds its
 * own event loop, registry and layers and takes them down again. The lowest layer gets its library
 * through a wrapper that adds payload sizes to the caller's counter. A job is judged by the state
 * its transfer layer stops in.
 */
#include "bench/capi_exchange.h"

#include "data/all/cdata_all.h"
#include "data/edition_context.h"
#include "platform/capi/capi_library.h"
#include "platform/clock.h"
#include "platform/event_loop.h"
#include "protocol/capi/config_call.h"
#include "protocol/capi/layer_capi.h"
#include "protocol/layer_data.h"
#include "protocol/layer_spdu.h"
#include "protocol/layer_timer_window.h"
#include "protocol/layer_tpdu.h"
#include "protocol/states/transfer_state_machine.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <poll.h>

namespace bench {

namespace {

// The real library, counting the B3 bytes both ways.
class CountingApi final : public platform::capi::Api {
public:
    // The counter is held by reference, so it has to outlive the layer that owns this wrapper.
    CountingApi(std::unique_ptr<platform::capi::Api> real, std::size_t &b3Bytes)
        : m_real(std::move(real)), m_b3Bytes(b3Bytes) {}
    unsigned isInstalled() override { return m_real->isInstalled(); }
    unsigned registerApplication(unsigned a, unsigned b, unsigned c, unsigned *id) override
    {
        return m_real->registerApplication(a, b, c, id);
    }
    unsigned release(unsigned id) override { return m_real->release(id); }
    unsigned putMessage(unsigned id, std::span<const std::uint8_t> m, std::span<const std::uint8_t> d) override
    {
        // Counted only after the library has accepted the message, so a refused one that is put
        // again does not count twice.
        const unsigned result = m_real->putMessage(id, m, d);
        if (result == 0)
            m_b3Bytes += d.size();
        return result;
    }
    unsigned getMessage(unsigned id, platform::capi::Message *out) override
    {
        const unsigned result = m_real->getMessage(id, out);
        if (result == 0)
            m_b3Bytes += out->data.size();
        return result;
    }
    unsigned waitForMessage(unsigned id, int ms) override { return m_real->waitForMessage(id, ms); }
    int messageDescriptor(unsigned id) override { return m_real->messageDescriptor(id); }
    bool getManufacturer(unsigned c, std::string *out) override { return m_real->getManufacturer(c, out); }
    bool getSerialNumber(unsigned c, std::string *out) override { return m_real->getSerialNumber(c, out); }
    bool getVersion(unsigned c, platform::capi::Version *out) override { return m_real->getVersion(c, out); }
    unsigned getProfile(unsigned c, std::uint8_t (&profile)[64]) override { return m_real->getProfile(c, profile); }

private:
    std::unique_ptr<platform::capi::Api> m_real;
    std::size_t &m_b3Bytes;
};

} // namespace

// Members are destroyed in reverse order, so the simulator goes before the sandbox removes the
// folder it was given.
CapiExchange::CapiExchange()
{
    home = sandbox.root + "/home";
    std::filesystem::create_directories(home);
    // libcapi20 looks for the exchange in HOME whenever it is asked; the benchmarks run in a
    // world of their own, so HOME stays the sandbox's.
    ::setenv("HOME", home.c_str(), 1);
    sim = std::make_unique<linkdrv::testing::ChildProcess>(
        linkdrv::testing::programFolder() + "/pabxsim",
        std::vector<std::string>{"isdn", "--pace", "--rc-home", home, "--pabx", "420"});
    // Reading the first line holds the library probe back until the simulator has spoken; up()
    // later checks how this line starts.
    banner = sim->readLine();
    platform::capi::BindError error;
    const auto api = platform::capi::bindLibrary(&error);
    // The probe's binding is dropped at the end of the constructor; each job binds the library
    // again for itself.
    bound = api && api->isInstalled() == 0;
}

CapiExchange &SharedCapiExchange()
{
    static CapiExchange exchange;
    return exchange;
}

std::uint32_t RunToEnd(platform::EventLoop &loop, protocol::CLayerPP_Data &data)
{
    data.Open();
    // These two values mean the job is still going and any other ends the wait. After a timeout
    // one of them is returned, so a caller that compares with 0x302 sees a failure.
    const auto running = [&] { return data.GetState() == 0x300 || data.GetState() == 0x301; };
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (running() && std::chrono::steady_clock::now() < end) {
        // Sleeps at most 10 ms. The loop is pumped after a timeout too, so work that does not wake
        // the descriptor is not held up longer than that.
        pollfd fd{loop.pollFd(), POLLIN, 0};
        ::poll(&fd, 1, 10);
        loop.pump();
    }
    return data.GetState();
}

std::uint32_t RunCapiJob(std::uint32_t job, CData_All &all, std::size_t &b3Bytes)
{
    using namespace protocol;
    // Order matters: the locals are destroyed in reverse, so the layers go before the registry,
    // the timers and the loop they were built on.
    platform::EventLoop loop;
    QuietTrace trace;
    LayerRegistry registry{platform::SystemClock::instance(), trace};
    LayerTimerWindow timers(loop, registry);
    EditionContext edition;
    ScopedEditionContext current(edition);
    TransferStateMachine states;
    CLayerPP_Data data(registry, &all, job, edition, &states);
    CLayerPP_Spdu spdu(registry);
    CLayerPP_Tpdu tpdu(registry);
    CLayerPP_Capi capiLayer(registry, false, capi::ConfigCallCallingNumber, capi::ConfigCallCalledNumber,
                            capi::ConfigCallCallingSubaddress, "", capi::ConfigCallCip, true, nullptr,
                            [&b3Bytes](platform::capi::BindError *error) -> std::unique_ptr<platform::capi::Api> {
                                // A library that cannot be bound gives a null pointer, never a
                                // wrapper around nothing.
                                auto real = platform::capi::bindLibrary(error);
                                return real ? std::make_unique<CountingApi>(std::move(real), b3Bytes) : nullptr;
                            });
    // Linked from the top down, each layer receiving the one above it, and unlinked below from the
    // bottom up.
    spdu.LinkUp(&data, "1||Fernkonfiguration");
    tpdu.LinkUp(&spdu, 0x80);
    capiLayer.LinkUp(&tpdu, 0);
    // The state is taken before Close, so the result is what the job reached, whatever closing
    // does to the layer.
    const std::uint32_t state = RunToEnd(loop, data);
    data.Close();
    capiLayer.Unlink();
    tpdu.Unlink();
    spdu.Unlink();
    return state;
}

} // namespace bench
