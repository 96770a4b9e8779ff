// A whole configuration read over the link: the client program's stack runs job 1 through
// liblinkdrv and linkctl against pabxsim's PABX of firmware V4.20, which paces the line at
// 38400 bit/s both ways. Baseline: the wire time of every byte that crossed the line in the
// run (10 bits a byte), as pabxsim counts them. The job waits for each reply before its next
// request, so every delay in the chain (a poll interval, an acknowledgement held back, the
// link's start) adds to the ratio.

#include "bench/bench_sandbox.h"
#include "link/linkdrv/tests/child_process.h"
#include "link/linkdrv/tests/simulated_line.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

using bench::Sandbox;
using linkdrv::testing::ChildProcess;
using linkdrv::testing::programFolder;
using linkdrv::testing::startSimulatedLine;

constexpr double kLineRate = 38400.0;
constexpr double kTargetRatio = 1.5;

void BM_ConfigurationReadOverTheLink(benchmark::State &state)
{
    Sandbox sandbox;
    std::unique_ptr<ChildProcess> sim;
    if (startSimulatedLine(sim, {"line", "--pace", "--answer", "CTI 38400", "--pabx", "420", "--quiet"}, nullptr).empty()) {
        state.SkipWithError("pabxsim did not start");
        return;
    }

    using Clock = std::chrono::steady_clock;
    Clock::duration elapsed{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        ChildProcess client(programFolder() + "/transfer_client", {"1"});
        const std::string result = client.readLine(120000);
        elapsed += Clock::now() - t0;
        client.wait();
        if (result != "state 0302") {
            state.SkipWithError(("the read ended with " + result).c_str());
            return;
        }
    }
    sim->kill(SIGTERM);
    std::size_t in = 0, out = 0;
    for (std::string line = sim->readLine(); !line.empty(); line = sim->readLine())
        std::sscanf(line.c_str(), "line bytes in %zu out %zu", &in, &out);
    sim->wait();
    if (in == 0 || out == 0) {
        state.SkipWithError("pabxsim did not count the line's bytes");
        return;
    }
    const double wireSeconds = static_cast<double>(in + out) * 10.0 / kLineRate;
    state.counters["ratio"] = std::chrono::duration<double>(elapsed).count() / wireSeconds;
    state.counters["target_below"] = kTargetRatio;
    state.counters["line_bytes"] = static_cast<double>(in + out);
}
BENCHMARK(BM_ConfigurationReadOverTheLink)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
