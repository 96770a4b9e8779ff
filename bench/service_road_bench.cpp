// Job 1 (read the whole configuration) over the ISDN service road against the same job over the
// configuration program's direct CAPI medium, side by side in one run, through the same
// "pabxsim isdn --pace" (the B channel at 8000 bytes/s each way). The road: the transfer layer on
// the service bottom layer, the client service library of the program folder, Pabxsvc in the
// program folder's Remotesvc with the real Isdnport and libcapi20. The direct medium: transport,
// session and the configuration call on libcapi20 in the program itself. The ratio is road /
// direct; what the road adds (the relay between the processes, the polling of the ISDN port)
// shows in it.

#include "bench/capi_exchange.h"
#include "data/all/cdata_all.h"
#include "data/edition_context.h"
#include "data/records/global.h"
#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/message_target.h"
#include "platform/messaging.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "protocol/layer_data.h"
#include "protocol/layer_timer_window.h"
#include "protocol/states/transfer_state_machine.h"
#include "protocol/svc/layer_svcx.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace {

using namespace bench;

constexpr double kTargetRatio = 1.3;
constexpr std::uint32_t kReadConfiguration = 1;

// Remotesvc of the program folder with Pabxsvc as its service library, for the whole run.
struct Remotesvc {
    Remotesvc()
    {
        using platform::RegistryRoot;
        using platform::RegistryValue;
        platform::registry::write(RegistryRoot::LocalMachine, "Software\\Dravo\\Marvik\\Services",
                                  "Service Library 1", RegistryValue::string("Pabxsvc"));
        platform::registry::write(RegistryRoot::CurrentUser, "Software\\Dravo\\Services Zelko\\Configuration",
                                  "Out Called Number", RegistryValue::string("0301"));
        const auto pid =
            platform::startProgramAt(linkdrv::testing::programFolder() + "/remotesvc", {"remotesvc"});
        if (!pid)
            return;
        process.emplace(*pid);
        for (int i = 0; i < 1000 && !up(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~Remotesvc()
    {
        if (process && process->pid() > 0) {
            ::kill(process->pid(), SIGTERM);
            process->wait(15000);
        }
    }
    bool up() const { return platform::findTarget(std::nullopt, std::string_view("Master ZYN Zelko")) != 0; }

    std::optional<platform::ProcessHandle> process;
};

std::uint32_t RunRoadJob(std::uint32_t job, CData_All &all)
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
    std::uint32_t message = 0;
    std::unique_ptr<CLayerPP_SvcX> service;
    platform::CallbackTarget frame(loop, "BenchFrame", "", [&](const platform::Message &m) -> platform::LResult {
        if (service && message != 0 && m.id == message)
            service->OnRx(static_cast<std::uint32_t>(m.wParam & 0xFFFF), -1,
                          static_cast<std::uint32_t>((m.wParam >> 16) & 0xFFFF), static_cast<std::uint32_t>(m.lParam));
        return 0;
    });
    service = std::make_unique<CLayerPP_SvcX>(
        registry, frame.handle(), &message, false, 0, nullptr,
        svc::SvcLibrary::PathLoader(linkdrv::testing::programFolder() + "/libsvcclient.so"));
    service->LinkUp(&data, 0x40);
    const std::uint32_t state = RunToEnd(loop, data);
    data.Close();
    service->Unlink();
    return state;
}

void BM_ConfigurationReadRoadAgainstDirect(benchmark::State &state)
{
    CapiExchange &exchange = SharedCapiExchange();
    if (!exchange.up()) {
        state.SkipWithError(("pabxsim isdn did not start: " + exchange.banner).c_str());
        return;
    }
    static Remotesvc remotesvc;
    if (!remotesvc.up()) {
        state.SkipWithError("remotesvc did not open Pabxsvc");
        return;
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration road{}, direct{};
    std::size_t b3Bytes = 0;
    for (auto _ : state) {
        CData_All viaCapi;
        const auto t0 = Clock::now();
        const std::uint32_t directState = RunCapiJob(kReadConfiguration, viaCapi, b3Bytes);
        const auto t1 = Clock::now();
        CData_All viaRoad;
        const std::uint32_t roadState = RunRoadJob(kReadConfiguration, viaRoad);
        const auto t2 = Clock::now();
        if (directState != 0x302 || roadState != 0x302) {
            state.SkipWithError(("the jobs ended in states " + std::to_string(directState) + " (direct) and " +
                                 std::to_string(roadState) + " (road)")
                                    .c_str());
            break;
        }
        direct += t1 - t0;
        road += t2 - t1;
    }
    const double directSeconds = std::chrono::duration<double>(direct).count();
    if (directSeconds <= 0)
        return;
    state.counters["road_s"] = std::chrono::duration<double>(road).count();
    state.counters["direct_s"] = directSeconds;
    state.counters["ratio"] = std::chrono::duration<double>(road).count() / directSeconds;
    state.counters["target_below"] = kTargetRatio;
}
BENCHMARK(BM_ConfigurationReadRoadAgainstDirect)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
