// Loading a document: a saved full configuration (about 1,400 sections of a few keys each)
// opened and every key read in the order it was written, as a load does. Keys read in written
// order cost one step each and a section is found without a scan, so the whole read costs
// about what taking the file in costs. Baseline, not the code under test: the same file read
// with plain calls and cut into its section and key lines.

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/full_configuration.h"
#include "data/all/cdata_all.h"
#include "data/cdata_file_exram.h"

namespace {

constexpr double kTargetRatio = 3.0;

struct Line {
    std::string_view section; // the header's name for a section line, else empty
    std::string_view key;     // a key line's key, else empty
};

// The file's lines, as a plain reader would take them.
std::vector<Line> CutIntoLines(std::string_view text)
{
    std::vector<Line> lines;
    lines.reserve(text.size() / 16);
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.size() > 2 && line.front() == '[' && line.back() == ']')
            lines.push_back({line.substr(1, line.size() - 2), {}});
        else if (const std::size_t eq = line.find('='); eq != std::string_view::npos)
            lines.push_back({{}, line.substr(0, eq)});
    }
    return lines;
}

void BM_DocumentReadInWrittenOrder(benchmark::State &state)
{
    // A document with every edition's part: configuration, speed dial, call-by-call, phonebook.
    EditionContext context = bench::ContextOf(Edition::Cfg);
    context.edition.m_fEditionDialInd = context.edition.m_fEditionLcr = context.edition.m_fEditionDialName = 1;
    ScopedEditionContext scope(context);
    const auto dir = bench::MemoryFolder("document");
    const std::string path = (dir / "full.Elg").string();
    {
        CData_All all;
        bench::FillToCapacity(all);
        CData::SetFileName(path);
        if (all.MoveFile(2, 0) != CData_All::FileResult::Done) {
            state.SkipWithError("the document was not saved");
            return;
        }
    }
    // Every key with its section, in written order.
    const std::string text = bench::PlainRead(path);
    std::vector<std::pair<std::string, std::string>> keys;
    std::string section;
    std::size_t sections = 0;
    for (const Line &line : CutIntoLines(text)) {
        if (!line.section.empty()) {
            section = std::string(line.section);
            ++sections;
        } else {
            keys.emplace_back(section, std::string(line.key));
        }
    }

    using Clock = std::chrono::steady_clock;
    Clock::duration model{}, baseline{};
    std::string value;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        CData_FileExRam file(path);
        file.Open(1);
        for (const auto &[s, k] : keys)
            file.GetString(s, k, "", &value, 255);
        file.Close();
        const auto t1 = Clock::now();
        const std::string bytes = bench::PlainRead(path);
        const std::vector<Line> lines = CutIntoLines(bytes);
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(value.data());
        benchmark::DoNotOptimize(lines.data());
        model += t1 - t0;
        baseline += t2 - t1;
    }
    state.counters["sections"] = static_cast<double>(sections);
    state.counters["keys"] = static_cast<double>(keys.size());
    state.counters["ratio"] = std::chrono::duration<double>(model) / std::chrono::duration<double>(baseline);
    state.counters["target_below"] = kTargetRatio;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_DocumentReadInWrittenOrder)->Unit(benchmark::kMillisecond);

} // namespace
