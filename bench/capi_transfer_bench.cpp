// Whole configuration jobs over ISDN: the configuration program's stack (transfer layer with
// the job states, session, transport, CAPI on the real libcapi20) on the program's event loop
// on the real clock, through "pabxsim isdn --pace", which carries the B channel at 8000 bytes/s
// each way, to its PABX of firmware V4.20. Job 1 reads the whole configuration, job 2 sends it
// (a configuration as a new document holds it). Baseline: the wire time of the B3 bytes that
// crossed the channel at 8000 bytes/s. Every delay in the stack (a poll interval, a message
// left waiting) adds to the ratio.

#include "bench/bench_sandbox.h"
#include "data/all/cdata_all.h"
#include "data/edition_context.h"
#include "data/records/global.h"
#include "link/linkdrv/tests/child_process.h"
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

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <poll.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using linkdrv::testing::ChildProcess;
using linkdrv::testing::programFolder;

constexpr double kBChannelBytesPerSecond = 8000.0;
constexpr double kTargetRatio = 1.5;
constexpr const char *kPabxPin = "1234"; // pabxsim's PABX as delivered

// The real library, counting the B3 bytes both ways.
class CountingApi final : public platform::capi::Api {
public:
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

private:
    std::unique_ptr<platform::capi::Api> m_real;
    std::size_t &m_b3Bytes;
};

// Only what the stack reports.
class QuietTrace final : public protocol::LayerTrace {
public:
    void Line(std::string_view, std::string_view) override {}

protected:
    void WriteHex(std::string_view, std::string_view, std::span<const std::uint8_t>) override {}
};

// One job on `all` as the transfer dialog runs it; the state it ended in.
std::uint32_t RunJob(std::uint32_t job, CData_All &all, std::size_t &b3Bytes)
{
    using namespace protocol;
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
                                auto real = platform::capi::bindLibrary(error);
                                return real ? std::make_unique<CountingApi>(std::move(real), b3Bytes) : nullptr;
                            });
    spdu.LinkUp(&data, "1||Fernkonfiguration");
    tpdu.LinkUp(&spdu, 0x80);
    capiLayer.LinkUp(&tpdu, 0);
    data.Open();
    const auto running = [&] { return data.GetState() == 0x300 || data.GetState() == 0x301; };
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (running() && std::chrono::steady_clock::now() < end) {
        pollfd fd{loop.pollFd(), POLLIN, 0};
        ::poll(&fd, 1, 10);
        loop.pump();
    }
    const std::uint32_t state = data.GetState();
    data.Close();
    capiLayer.Unlink();
    tpdu.Unlink();
    spdu.Unlink();
    return state;
}

// One exchange for every row: libcapi20 reads where to find it once per process.
struct Exchange {
    Exchange()
    {
        const std::string home = sandbox.root + "/home";
        std::filesystem::create_directories(home);
        // libcapi20 looks for the exchange in HOME whenever it is asked; the benchmarks run in a
        // world of their own, so HOME stays the sandbox's.
        ::setenv("HOME", home.c_str(), 1);
        sim = std::make_unique<ChildProcess>(programFolder() + "/pabxsim",
                                             std::vector<std::string>{"isdn", "--pace", "--rc-home", home, "--pabx", "420"});
        banner = sim->readLine();
        platform::capi::BindError error;
        const auto api = platform::capi::bindLibrary(&error);
        bound = api && api->isInstalled() == 0;
    }
    bool up() const { return bound && banner.rfind("pabxsim isdn on 127.0.0.1:", 0) == 0; }

    bench::Sandbox sandbox;
    std::unique_ptr<ChildProcess> sim;
    std::string banner;
    bool bound = false;
};

void BM_ConfigurationJobOverCapi(benchmark::State &state)
{
    const auto job = static_cast<std::uint32_t>(state.range(0));
    static Exchange exchange;
    if (!exchange.up()) {
        state.SkipWithError(("pabxsim isdn did not start: " + exchange.banner).c_str());
        return;
    }

    using Clock = std::chrono::steady_clock;
    Clock::duration elapsed{};
    std::size_t b3Bytes = 0;
    for (auto _ : state) {
        CData_All all;
        all.Global().m_sPinEntered = kPabxPin;
        const auto t0 = Clock::now();
        const std::uint32_t result = RunJob(job, all, b3Bytes);
        elapsed += Clock::now() - t0;
        if (result != 0x302) {
            state.SkipWithError(("the job ended in state " + std::to_string(result)).c_str());
            break;
        }
    }
    if (b3Bytes == 0)
        return;
    const double wireSeconds = static_cast<double>(b3Bytes) / kBChannelBytesPerSecond;
    state.counters["b3_bytes"] = static_cast<double>(b3Bytes);
    state.counters["ratio"] = std::chrono::duration<double>(elapsed).count() / wireSeconds;
    state.counters["target_below"] = kTargetRatio;
}
BENCHMARK(BM_ConfigurationJobOverCapi)->ArgName("job")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
