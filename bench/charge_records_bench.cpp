// A year of calls for a busy PABX: 100,000 records in the record file's nine-field
// form, loaded, filtered by a date range and a prefix list, sorted by external number,
// summed per subscriber and written as text. Baseline, in the same run on the same
// file: GNU sort by the number field and an awk sum of the units per subscriber, the
// shell tools a user would reach for. The program should beat them (ratio below 1).

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include <benchmark/benchmark.h>

#include "charges/records/charge_context.h"
#include "charges/records/charge_rec_list.h"
#include "platform/files.h"

namespace {

constexpr int kRecords = 100000;
constexpr double kTargetRatio = 1.0;
constexpr std::uint32_t kDirectionWord = 0x179E02;

std::filesystem::path WriteRecordFile(const std::filesystem::path &dir) {
    std::mt19937 random(4711);
    auto pick = [&random](int n) { return static_cast<int>(random() % n); };
    const char *prefixes[] = {"0911", "0180", "0190", "089", "030", "00", "01301", "0711"};
    std::string text;
    char line[160];
    for (int i = 0; i < kRecords; ++i) {
        std::string number = prefixes[pick(8)];
        for (int d = pick(6) + 4; d > 0; --d)
            number += static_cast<char>('0' + pick(10));
        std::snprintf(line, sizeof line, "%02d.%02d.%02d\t%02d:%02d\t00:%02d:%02d\t%d\t%c%d\t%d\t%s\t%s\t%d\r\n",
                      pick(28) + 1, pick(12) + 1, 99, pick(24), pick(60), pick(60), pick(60), pick(200),
                      pick(2) ? 'G' : 'K', pick(4) + 1, pick(10), pick(4) ? "" : "12", number.c_str(), pick(300));
        text += line;
    }
    const auto path = dir / "records.txt";
    platform::saveFileAtomically(path, text);
    return path;
}

void BM_ChargeRecordsAgainstSortAndAwk(benchmark::State &state) {
    using Clock = std::chrono::steady_clock;
    const auto dir = std::filesystem::temp_directory_path() / ("pabx-bench-charges-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto path = WriteRecordFile(dir);
    const std::string baseline = "LC_ALL=C sort -t '\t' -k8,8 '" + path.string() + "' > /dev/null && " +
                                 "LC_ALL=C awk -F '\t' '{u[$4] += $9} END {for (s in u) print s, u[s]}' '" +
                                 path.string() + "' > /dev/null";
    charges::ChargeContext context;
    charges::ScopedChargeContext scope(context);
    context.filter.flags = charges::kFilterOn | charges::kFilterDateMin | charges::kFilterDateMax |
                           charges::kFilterNumbers;
    context.filter.dateMin = 5484960; // 01.02.99
    context.filter.dateMax = 5990399; // 31.12.99 23:59
    context.filter.numberList = "0,-0190,-01301";
    auto program = [&] {
        charges::CChargeRecList records, filtered, rows;
        const auto file = platform::readWholeFile(path, 1 << 25);
        if (!records.LoadText(file.bytes))
            return false;
        filtered.Filter(records);
        filtered.Sort(10, 0);
        rows.Summarize(filtered, charges::kSummarySubscribers);
        std::string text;
        filtered.WriteText(&text, kDirectionWord);
        benchmark::DoNotOptimize(text.data());
        return true;
    };
    auto tools = [&] { return std::system(baseline.c_str()) == 0; };
    // One round of each before the clock runs, so that neither pays for a cold cache.
    if (!program() || !tools()) {
        state.SkipWithError("the record file does not load, or sort or awk failed");
        return;
    }
    Clock::duration ourTime{}, toolTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        program();
        const auto t1 = Clock::now();
        tools();
        const auto t2 = Clock::now();
        ourTime += t1 - t0;
        toolTime += t2 - t1;
    }
    state.counters["ratio"] = std::chrono::duration<double>(ourTime) / std::chrono::duration<double>(toolTime);
    state.counters["target_below"] = kTargetRatio;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ChargeRecordsAgainstSortAndAwk)->Unit(benchmark::kMillisecond);

} // namespace
