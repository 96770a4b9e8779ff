// Whole configuration jobs over ISDN: the configuration program's stack (transfer layer with
// the job states, session, transport, CAPI on the real libcapi20) on the program's event loop
// on the real clock, through "pabxsim isdn --pace", which carries the B channel at 8000 bytes/s
// each way, to its PABX of firmware V4.20. Job 1 reads the whole configuration, job 2 sends it
// (a configuration as a new document holds it). Baseline: the wire time of the B3 bytes that
// crossed the channel at 8000 bytes/s. Every delay in the stack (a poll interval, a message
// left waiting) adds to the ratio.

#include "bench/capi_exchange.h"
#include "data/all/cdata_all.h"
#include "data/records/global.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

using namespace bench;

constexpr double kTargetRatio = 1.5;

void BM_ConfigurationJobOverCapi(benchmark::State &state)
{
    const auto job = static_cast<std::uint32_t>(state.range(0));
    CapiExchange &exchange = SharedCapiExchange();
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
        const std::uint32_t result = RunCapiJob(job, all, b3Bytes);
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
