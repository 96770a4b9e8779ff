// A whole configuration with every list at its capacity (phonebook 1000, display texts
// 300, speed dial 100, every port, subscriber, team and number slot), in the configuration,
// phonebook and call-by-call editions.
//
// BM_WholeConfiguration: saved, opened into a fresh configuration (as opening a document
// does) and validated, in a folder in memory. Baseline: the same bytes written and read back
// with plain POSIX calls in the same folder, with the same fsync and rename as the save. Both
// sides are timed on the thread's CPU clock (the kernel's work on the files included), so that
// a busy machine does not move the figure. The ratio is the data model's own cost. The
// heap keeps what is freed while it runs: else the C library hands freed memory back to
// the system and the next side to allocate pays the page faults of taking it again, which
// moved the ratio by a fifth either way with no change in either side's own work.
//
// BM_DurableSave: the document's save on disk against a plain write with fsync of the file
// and its folder; what the save adds to what the disk costs anyway.

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>

#include <malloc.h>

#include <benchmark/benchmark.h>

#include "bench/full_configuration.h"
#include "data/all/cdata_all.h"

namespace {

constexpr double kTargetRatio = 5.0;
constexpr double kDurableTargetRatio = 1.5;

using Clock = std::chrono::steady_clock;

// The heap neither trims its top nor maps large blocks apart while it lives; the C
// library's defaults after.
class HeapKeptWhileMeasuring {
public:
    HeapKeptWhileMeasuring()
    {
        ::mallopt(M_TRIM_THRESHOLD, kKept);
        ::mallopt(M_MMAP_THRESHOLD, kKept);
    }
    ~HeapKeptWhileMeasuring()
    {
        ::mallopt(M_TRIM_THRESHOLD, kLibraryDefault);
        ::mallopt(M_MMAP_THRESHOLD, kLibraryDefault);
    }
    HeapKeptWhileMeasuring(const HeapKeptWhileMeasuring &) = delete;
    HeapKeptWhileMeasuring &operator=(const HeapKeptWhileMeasuring &) = delete;

private:
    static constexpr int kKept = 64 << 20;
    static constexpr int kLibraryDefault = 128 << 10;
};

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// The calling thread's CPU time, user and system.
Clock::duration ThreadCpuNow()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

void BM_WholeConfiguration(benchmark::State &state)
{
    const HeapKeptWhileMeasuring heap;
    EditionContext context = bench::ContextOf(static_cast<Edition>(state.range(0)));
    ScopedEditionContext scope(context);
    const auto dir = bench::MemoryFolder("all");
    const std::string document = (dir / "full.Elg").string();
    const std::string texts = (dir / "full.dis").string();
    const std::string plain = (dir / "plain.Elg").string();

    CData_All all;
    bench::FillToCapacity(all);
    Clock::duration model{}, baseline{};
    std::size_t bytes = 0;
    bool ok = true, whole = true;
    for (auto _ : state) {
        const auto t0 = ThreadCpuNow();
        CData::SetFileName(document);
        ok = ok && all.MoveFile(2, 0) == CData_All::FileResult::Done;
        CData_All loaded;
        ok = ok && loaded.MoveFile(0, 0) == CData_All::FileResult::Done;
        loaded.Validate();
        CData::SetFileName(texts);
        ok = ok && all.MoveFileDisplay(2) == CData_All::FileResult::Done;
        ok = ok && loaded.MoveFileDisplay(0) == CData_All::FileResult::Done;
        const auto t1 = ThreadCpuNow();
        state.PauseTiming();
        whole = whole && loaded == all;
        const std::string documentBytes = bench::PlainRead(document), textBytes = bench::PlainRead(texts);
        state.ResumeTiming();
        // The same bytes, two files saved and read back, through plain calls.
        const auto t2 = ThreadCpuNow();
        ok = ok && bench::PlainDurableWrite(plain, documentBytes) && bench::PlainDurableWrite(plain + ".dis", textBytes);
        const std::string back = bench::PlainRead(plain) + bench::PlainRead(plain + ".dis");
        const auto t3 = ThreadCpuNow();
        benchmark::DoNotOptimize(back.data());
        ok = ok && back.size() == documentBytes.size() + textBytes.size();
        bytes = back.size();
        model += t1 - t0;
        baseline += t3 - t2;
    }
    if (!ok || !whole)
        state.SkipWithError("the configuration did not come back whole");
    const double n = static_cast<double>(state.iterations());
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["model_cpu_ms"] = Seconds(model) * 1000 / n;
    state.counters["plain_io_cpu_ms"] = Seconds(baseline) * 1000 / n;
    state.counters["ratio"] = Seconds(model) / Seconds(baseline);
    state.counters["target_below"] = kTargetRatio;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WholeConfiguration)
    ->ArgName("edition")
    ->Arg(static_cast<int>(Edition::Cfg))
    ->Arg(static_cast<int>(Edition::DialName))
    ->Arg(static_cast<int>(Edition::Lcr))
    ->Unit(benchmark::kMillisecond);

void BM_DurableSave(benchmark::State &state)
{
    EditionContext context = bench::ContextOf(Edition::Cfg);
    ScopedEditionContext scope(context);
    const auto dir = bench::DiskFolder("save");
    const std::string document = (dir / "full.Elg").string();
    const std::string plain = (dir / "plain.Elg").string();

    CData_All all;
    bench::FillToCapacity(all);
    Clock::duration save{}, baseline{};
    bool ok = true;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        CData::SetFileName(document);
        ok = ok && all.MoveFile(2, 0) == CData_All::FileResult::Done;
        const auto t1 = Clock::now();
        state.PauseTiming();
        const std::string bytes = bench::PlainRead(document);
        state.ResumeTiming();
        const auto t2 = Clock::now();
        ok = ok && bench::PlainDurableWrite(plain, bytes);
        const auto t3 = Clock::now();
        save += t1 - t0;
        baseline += t3 - t2;
    }
    if (!ok)
        state.SkipWithError("a save failed");
    const double n = static_cast<double>(state.iterations());
    state.counters["save_ms"] = Seconds(save) * 1000 / n;
    state.counters["plain_fsync_ms"] = Seconds(baseline) * 1000 / n;
    state.counters["ratio"] = Seconds(save) / Seconds(baseline);
    state.counters["target_below"] = kDurableTargetRatio;
    std::filesystem::remove_all(dir);
}
// Ten rounds at least, also in the short run: one fsync alone says little about a disk.
BENCHMARK(BM_DurableSave)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
