// Loading a document: keys read in the order they were written cost one step each, so
// reading every key of a file costs about what indexing it costs. Baseline: opening
// (reading and indexing) the same file. A search that lost its place would scan each
// section once per key: with sections of 200 keys, over ten times the baseline.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "data/cdata_file_exram.h"

namespace {

constexpr int kSections = 50;
constexpr int kKeys = 200; // about the size of the global record
constexpr double kTargetRatio = 3.0;

std::string Section(int s)
{
    char name[32];
    std::snprintf(name, sizeof name, "Global_%08X", 0x03000000 + s);
    return name;
}

std::string Key(int k)
{
    return "iKey" + std::to_string(k);
}

std::filesystem::path WriteDocument()
{
    const auto dir = std::filesystem::temp_directory_path() / ("pabx-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto path = dir / "bench.elg";
    CData_FileExRam file(path.string());
    file.Open(0);
    for (int s = 0; s < kSections; ++s)
        for (int k = 0; k < kKeys; ++k)
            file.PutString(Section(s), Key(k), "12345");
    file.Close();
    return path;
}

void BM_DocumentReadInWrittenOrder(benchmark::State &state)
{
    const auto path = WriteDocument();
    using Clock = std::chrono::steady_clock;
    Clock::duration opening{}, reading{};
    std::vector<std::string> sections, keys;
    for (int s = 0; s < kSections; ++s)
        sections.push_back(Section(s));
    for (int k = 0; k < kKeys; ++k)
        keys.push_back(Key(k));
    char value[32];
    for (auto _ : state) {
        CData_FileExRam file(path.string());
        const auto t0 = Clock::now();
        file.Open(1);
        const auto t1 = Clock::now();
        for (int s = 0; s < kSections; ++s)
            for (int k = 0; k < kKeys; ++k)
                file.GetString(sections[s], keys[k], "", value, sizeof value);
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(value);
        opening += t1 - t0;
        reading += t2 - t1;
    }
    state.counters["ratio"] = std::chrono::duration<double>(reading) / std::chrono::duration<double>(opening);
    state.counters["target_below"] = kTargetRatio;
    std::filesystem::remove_all(path.parent_path());
}
BENCHMARK(BM_DocumentReadInWrittenOrder)->Unit(benchmark::kMillisecond);

} // namespace
