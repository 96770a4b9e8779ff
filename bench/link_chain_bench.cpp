// Blocks through the whole link: a client program hands 249-byte blocks to liblinkdrv,
// linkctl carries them over a pseudo-terminal to pabxsim, which paces the line at
// 38400 bit/s both ways and echoes each block. Baseline: the wire time of the I frames
// exchanged (10 bits a byte). Slack in the chain (a lost wake-up, a poll interval, an
// acknowledgement held back until a timer) shows as a ratio well above the target.
// PABX_BENCH_FULL=1 runs 200 blocks instead of 20.

#include "bench/bench_sandbox.h"
#include "link/linkdrv/tests/child_process.h"
#include "link/linkdrv/tests/simulated_line.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using linkdrv::testing::ChildProcess;

constexpr int kBlockBytes = 249;
constexpr int kFrameOverhead = 10; // 16 16 ctrl addr len len chk chk ... chk chk
constexpr double kLineRate = 38400.0;
constexpr double kTargetRatio = 1.5;

using bench::Sandbox;
using linkdrv::testing::programFolder;
using linkdrv::testing::startSimulatedLine;

std::string answerTo(ChildProcess &client, const std::string &command)
{
    client.send(command);
    for (;;) {
        const std::string line = client.readLine();
        if (line.rfind("event ", 0) != 0)
            return line;
    }
}

void BM_LinkChainEcho(benchmark::State &state)
{
    const int blocks = std::getenv("PABX_BENCH_FULL") ? 200 : 20;
    Sandbox sandbox;
    std::unique_ptr<ChildProcess> sim;
    if (startSimulatedLine(sim, {"line", "--pace", "--answer", "CTI 38400"}, nullptr).empty()) {
        state.SkipWithError("pabxsim did not start");
        return;
    }

    ChildProcess client(programFolder() + "/linkdrv_test_client", {});
    client.readLine();
    if (answerTo(client, "open 40") != "open 1" || answerTo(client, "enable 40") != "enable ok" ||
        !client.waitFor("event 40 e00")) {
        state.SkipWithError("the link did not come up");
        return;
    }

    const std::string hex(2 * kBlockBytes, 'c');
    using Clock = std::chrono::steady_clock;
    Clock::duration elapsed{};
    int rounds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int i = 0; i < blocks; ++i) {
            if (answerTo(client, "send 40 " + hex) != "send 1" || !client.waitFor("event 40 100") ||
                answerTo(client, "recv 40") != "recv " + hex) {
                state.SkipWithError("a block was lost");
                return;
            }
        }
        elapsed += Clock::now() - t0;
        ++rounds;
    }
    answerTo(client, "close 40");
    client.send("quit");
    client.wait();

    const double wireSeconds = rounds * blocks * 2.0 * (kBlockBytes + kFrameOverhead) * 10.0 / kLineRate;
    state.counters["ratio"] = std::chrono::duration<double>(elapsed).count() / wireSeconds;
    state.counters["target_below"] = kTargetRatio;
    state.counters["blocks"] = blocks;
}
BENCHMARK(BM_LinkChainEcho)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
