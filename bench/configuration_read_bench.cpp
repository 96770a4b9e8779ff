// A whole configuration read (job 1) and sent (job 2, a configuration as a new document holds
// it) over the link: the client program's stack runs the job through liblinkdrv and linkctl
// against pabxsim's PABX of firmware V4.20, which paces the line at 38400 bit/s both ways. Baseline: the wire time of every byte that crossed the line in the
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
#include <vector>

namespace {

using bench::Sandbox;
using linkdrv::testing::ChildProcess;
using linkdrv::testing::programFolder;
using linkdrv::testing::startSimulatedLine;

constexpr double kLineRate = 38400.0;
constexpr double kReadTargetRatio = 1.5;
constexpr double kSendTargetRatio = 1.3;
constexpr const char *kPabxPin = "1234"; // pabxsim's PABX as delivered

void RunJobOverTheLink(benchmark::State &state, const std::vector<std::string> &clientArguments, double target)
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
        ChildProcess client(programFolder() + "/transfer_client", clientArguments);
        const std::string result = client.readLine(120000);
        elapsed += Clock::now() - t0;
        client.wait();
        if (result != "state 0302") {
            state.SkipWithError(("the job ended with " + result).c_str());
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
    state.counters["target_below"] = target;
    state.counters["line_bytes"] = static_cast<double>(in + out);
}

void BM_ConfigurationReadOverTheLink(benchmark::State &state)
{
    RunJobOverTheLink(state, {"1"}, kReadTargetRatio);
}
BENCHMARK(BM_ConfigurationReadOverTheLink)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ConfigurationSendOverTheLink(benchmark::State &state)
{
    RunJobOverTheLink(state, {"2", kPabxPin}, kSendTargetRatio);
}
BENCHMARK(BM_ConfigurationSendOverTheLink)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
