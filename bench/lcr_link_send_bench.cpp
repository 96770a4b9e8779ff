// Sending a 40-provider LCR table over the link: CInterfaceCti (in the Tarifload stand-in
// lcr_link_client) against the same frames replayed by a bare liblinkdrv client that sends each
// frame and waits for its answer, both through linkctl to `pabxsim line --pace` at 38400 bit/s.
// The ratio is the transfer's time over the bare replay's: what the transfer adds on top of the
// line (its timer, loop and dialog frame). PABX_BENCH_FULL=1 sends a full-size table
// (40 charge blocks) instead of a short one.

#include "bench/bench_sandbox.h"
#include "lcr/link/lcr_codec.h"
#include "lcr/link/tests/sample_document.h"
#include "link/linkdrv/tests/child_process.h"
#include "link/linkdrv/tests/simulated_line.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

namespace {

using linkdrv::testing::ChildProcess;
using linkdrv::testing::killLeftoverLinkControl;
using linkdrv::testing::programFolder;
using linkdrv::testing::startSimulatedLine;

constexpr double kTargetRatio = 1.5;
constexpr int kProviders = 40;

std::size_t TableLength()
{
    return std::getenv("PABX_BENCH_FULL") ? 40 * 1381 + 200 : 4000;
}

std::string Hex(lcr::ByteView bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// The frames CInterfaceCti sends for the sample document, in their order.
std::vector<lcr::ByteVector> SendFrames()
{
    using namespace lcr;
    CTarifloadDoc doc(DocumentEnvironment{}, true);
    test::FillSampleDocument(doc, kProviders, TableLength(), false);
    const std::uint8_t reference = 0x07; // the PABX's first session
    std::vector<ByteVector> frames{PiTpdu(), BccLogin("lcrtest")};
    frames.push_back(Wrap(Envelope::Link, reference, WriteBlock(codes::kSettingsBlock, SettingsBody(doc, false))));
    for (int slot = 0; slot < kProviderSlots; ++slot)
        frames.push_back(Wrap(Envelope::Link, reference, ProviderWrite(doc, slot)));
    // Full parts, the short rest, then the empty end part. Stopping at an empty part alone would
    // never end for a table that is not a multiple of the part length: the rest's length wraps.
    const std::size_t length = doc.m_pLcrTable.size();
    for (std::size_t at = 0; at < length; at += kLinkTablePartLength) {
        const std::size_t n = std::min(kLinkTablePartLength, length - at);
        frames.push_back(Wrap(Envelope::Link, reference, TablePart(ByteView(doc.m_pLcrTable).subspan(at, n))));
    }
    frames.push_back(Wrap(Envelope::Link, reference, TablePart(ByteView())));
    frames.push_back(BccLogout(reference, "lcrtest"));
    return frames;
}

std::string AnswerTo(ChildProcess &client, const std::string &command)
{
    client.send(command);
    for (;;) {
        const std::string line = client.readLine();
        if (line.rfind("event ", 0) != 0)
            return line;
    }
}

bool StartPabx(std::unique_ptr<ChildProcess> &sim)
{
    killLeftoverLinkControl();
    return !startSimulatedLine(sim, {"line", "--pace", "--answer", "CTI 38400", "--pabx", "420", "--quiet"}, nullptr)
                .empty();
}

void BM_LcrSendOverTheLink(benchmark::State &state)
{
    bench::Sandbox sandbox;
    const auto frames = SendFrames();
    using Clock = std::chrono::steady_clock;
    double transferMs = 0, replayMs = 0;
    for (auto _ : state) {
        std::unique_ptr<ChildProcess> sim;
        if (!StartPabx(sim)) {
            state.SkipWithError("pabxsim did not start");
            return;
        }
        ChildProcess transfer(programFolder() + "/lcr_link_client",
                              {"send", "--providers", "40", "--table", std::to_string(TableLength()), "--timing"});
        std::string elapsed;
        // The link control program it started may hold its output open: read up to the figure.
        for (std::string line = transfer.readLine(120000); !line.empty(); line = transfer.readLine(120000))
            if (line.rfind("elapsed ", 0) == 0) {
                elapsed = line.substr(8);
                break;
            }
        if (transfer.wait() != 0 || elapsed.empty()) {
            state.SkipWithError("the transfer did not end");
            return;
        }
        transferMs += std::stod(elapsed);

        // The same frames from a bare client, on a fresh line.
        sim.reset();
        if (!StartPabx(sim)) {
            state.SkipWithError("pabxsim did not start");
            return;
        }
        ChildProcess bare(programFolder() + "/linkdrv_test_client", {});
        bare.readLine();
        if (AnswerTo(bare, "open 42") != "open 1" || AnswerTo(bare, "enable 42") != "enable ok" ||
            !bare.waitFor("event 42 e00")) {
            state.SkipWithError("the link did not come up");
            return;
        }
        const auto t0 = Clock::now();
        for (const auto &frame : frames) {
            if (AnswerTo(bare, "send 42 " + Hex(frame)) != "send 1" || !bare.waitFor("event 42 100") ||
                AnswerTo(bare, "recv 42").size() <= 5) {
                state.SkipWithError("a frame went unanswered");
                return;
            }
        }
        replayMs += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        AnswerTo(bare, "close 42");
        bare.send("quit");
        bare.wait();
        killLeftoverLinkControl();
    }
    state.counters["ratio"] = transferMs / replayMs;
    state.counters["target_below"] = kTargetRatio;
    state.counters["frames"] = double(frames.size());
}
BENCHMARK(BM_LcrSendOverTheLink)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
