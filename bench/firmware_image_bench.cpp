// Making the flash image of a whole firmware file: CChangeToBinary::Convert of the
// S-record file of a 1 MiB image (65,536 S2 records, as objcopy writes it) against
// srec_cat making the binary image of the same file, run in the same round. The
// converter reads the text once and sums the image once; a scan that went back over
// the text or the image per record would be far slower than the outside tool.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "bench/bench_sandbox.h"
#include "download/image/change_to_binary.h"
#include "download/image/tests/outside_tool.h"
#include "ui/file_chooser.h"

namespace {

constexpr double kTargetRatio = 1.0;

std::string ReadAll(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void BM_FirmwareImageFromSRecords(benchmark::State &state)
{
    using download::testing::RunTool;
    bench::Sandbox sandbox;
    const std::filesystem::path folder = sandbox.root;
    const auto binary = folder / "firmware.bin", records = folder / "firmware.ms", image = folder / "ref.bin";
    {
        std::mt19937 random(39);
        std::string bytes(CChangeToBinary::kImageSize, '\0');
        for (auto &b : bytes)
            b = static_cast<char>(random() & 0xFF);
        std::ofstream(binary, std::ios::binary) << bytes;
    }
    if (RunTool({"objcopy", "-I", "binary", "-O", "srec", binary.string(), records.string()}).exitCode != 0) {
        state.SkipWithError("objcopy is missing: run scripts/setup");
        return;
    }
    const std::string text = ReadAll(records);

    ui::ScriptedFileChooser chooser;
    CChangeToBinary converter(chooser);
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{}, theirs{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        converter.Clear();
        converter.Convert(text, false);
        const auto t1 = Clock::now();
        const auto run = RunTool({"srec_cat", records.string(), "-motorola", "-fill", "0xFF", "0", "0x100000", "-o",
                                  image.string(), "-binary"});
        const auto t2 = Clock::now();
        if (run.exitCode != 0) {
            state.SkipWithError("srec_cat is missing: run scripts/setup");
            return;
        }
        benchmark::DoNotOptimize(converter.m_wChecksum);
        ours += t1 - t0;
        theirs += t2 - t1;
    }
    state.counters["ratio"] = std::chrono::duration<double>(ours) / std::chrono::duration<double>(theirs);
    state.counters["target_below"] = kTargetRatio;
}
BENCHMARK(BM_FirmwareImageFromSRecords)->Unit(benchmark::kMillisecond);

} // namespace
