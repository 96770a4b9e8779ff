// A trace call above the configured level, which every deliverable makes many times
// per message: it must cost about as little as a call that does nothing. Baseline:
// an empty out-of-line function with the same arguments, timed in the same run.

#include "remote/statview/state_trace.h"

#include <benchmark/benchmark.h>

#include <chrono>

void EmptyTraceCall(unsigned level, const char *format, ...);

namespace {

constexpr double kTargetRatio = 2.0;
constexpr int kCalls = 1 << 16;

void BM_StateTraceAboveTheLevel(benchmark::State &state)
{
    statview::StateTracer tracer(
        statview::ModuleTraits{{"Bench: ", "", "  ..."}, [] { return statview::TraceSettings{1, 0, 0}; }, true});
    tracer.StateTrace(2, "set up"); // reads the settings once; not written
    using Clock = std::chrono::steady_clock;
    Clock::duration traced{}, empty{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < kCalls; ++i)
            tracer.StateTrace(5, "CAPI notification message [wAppId 0x%4.4X]:", i);
        auto t1 = Clock::now();
        for (int i = 0; i < kCalls; ++i)
            EmptyTraceCall(5, "CAPI notification message [wAppId 0x%4.4X]:", i);
        auto t2 = Clock::now();
        traced += t1 - t0;
        empty += t2 - t1;
    }
    state.counters["ratio"] = std::chrono::duration<double>(traced).count() / std::chrono::duration<double>(empty).count();
    state.counters["target_below"] = kTargetRatio;
}
BENCHMARK(BM_StateTraceAboveTheLevel)->Unit(benchmark::kMillisecond);

} // namespace
