// A whole configuration with every list at its capacity (phonebook 1000, display texts
// 300, speed dial 100, every port, subscriber, team and number slot), saved, loaded and
// validated in the configuration, phonebook and call-by-call editions. Baseline: writing
// the same bytes with plain POSIX calls, as durably as the document's save (write,
// fsync, rename), and reading them back. The ratio is the data model's own cost.

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "data/all/cdata_all.h"
#include "data/edition_context.h"
#include "data/edition_strings.h"
#include "data/records/directories.h"
#include "data/records/end_point_int.h"
#include "data/records/end_points.h"
#include "data/records/lcr.h"
#include "data/records/number_records.h"
#include "data/records/tln_lst.h"

namespace {

constexpr double kTargetRatio = 20.0;

template <class T, class F>
void ForEach(CData_LstData &list, F f)
{
    for (CData *d = list.GetFirst(); d; d = list.GetNext())
        if (auto *t = dynamic_cast<T *>(d))
            f(*t);
}

std::string Digits(int n, const char *prefix)
{
    return prefix + std::to_string(n);
}

// Every slot with texts in it, and the two open-ended lists full.
void Fill(CData_All &all)
{
    int n = 0;
    ForEach<CData_EndPointExtS0>(all.EndPoints(), [&](CData_EndPointExtS0 &ep) { ep.sMsnExt = Digits(++n, "030555"); });
    ForEach<CData_TlnLst>(all.Teams(), [&](CData_TlnLst &team) {
        for (int m = 0; m < 4; ++m)
            team.sMsnInt[static_cast<std::size_t>(m)] = std::to_string(10 + m);
    });
    ForEach<CData_MsnExt>(all.DialFilterDeny(), [&](CData_MsnExt &r) { r.sMsnExt = Digits(++n, "0190"); });
    ForEach<CData_MsnExt>(all.DialFilterExcept(), [&](CData_MsnExt &r) { r.sMsnExt = Digits(++n, "0180"); });
    ForEach<CData_DirectCall>(all.DirectCalls(), [&](CData_DirectCall &r) { r.sMsnExt = Digits(++n, "0301"); });
    ForEach<CData_DialInd>(all.DialInd(), [&](CData_DialInd &r) {
        r.sMsnExt = Digits(++n, "0401");
        r.sNotice = Digits(n, "Eintrag ");
    });
    ForEach<CData_LcrCarrier>(all.LcrCarriers(), [&](CData_LcrCarrier &r) {
        r.sMsn = Digits(++n % 100, "010");
        r.sName = Digits(n % 100, "Netz");
    });
    ForEach<CData_MsnExt>(all.LcrExcept(), [&](CData_MsnExt &r) { r.sMsnExt = Digits(++n, "0800"); });
    for (int i = 0; i < static_cast<int>(CData_All::kDialName); ++i) {
        auto entry = std::make_unique<CData_DialName>(i);
        entry->sName = Digits(1000 - i, "Name ");
        entry->sMsnExt = Digits(i, "0221555");
        all.DialName().Add(std::move(entry));
    }
    for (int i = 0; i < static_cast<int>(CData_All::kDisplays); ++i) {
        auto text = std::make_unique<CData_Display>(i);
        text->sText = Digits(i, "Anzeigetext ");
        all.Displays().Add(std::move(text));
    }
    all.Sort_DialName(); // as a load leaves it, so that what comes back compares equal
}

bool PlainWrite(const std::string &path, const std::string &bytes)
{
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    return ok && std::rename(temp.c_str(), path.c_str()) == 0;
}

std::string PlainRead(const std::string &path)
{
    std::string bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return bytes;
    char buffer[65536];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, static_cast<std::size_t>(got));
    ::close(fd);
    return bytes;
}

void BM_WholeConfiguration(benchmark::State &state)
{
    const auto edition = static_cast<Edition>(state.range(0));
    EditionContext context;
    context.DerivatLoad(EditionSourcesFor(EditionStrings(edition, "DRAVO")));
    context.DerivatToProperties(0);
    ScopedEditionContext scope(context);

    const auto dir = std::filesystem::temp_directory_path() / ("pabx-bench-all-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string document = (dir / "full.Elg").string();
    const std::string texts = (dir / "full.dis").string();
    const std::string plain = (dir / "plain.Elg").string();

    CData_All all;
    Fill(all);
    CData_All loaded;
    using Clock = std::chrono::steady_clock;
    Clock::duration model{}, baseline{};
    std::size_t bytes = 0;
    bool ok = true;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        CData::SetFileName(document);
        ok = ok && all.MoveFile(2, 0) == CData_All::FileResult::Done;
        ok = ok && loaded.MoveFile(0, 0) == CData_All::FileResult::Done;
        loaded.Validate();
        CData::SetFileName(texts);
        ok = ok && all.MoveFileDisplay(2) == CData_All::FileResult::Done;
        ok = ok && loaded.MoveFileDisplay(0) == CData_All::FileResult::Done;
        const auto t1 = Clock::now();
        // The same bytes, two files saved and read back, through plain calls.
        const std::string documentBytes = PlainRead(document), textBytes = PlainRead(texts);
        const auto t2 = Clock::now();
        ok = ok && PlainWrite(plain, documentBytes) && PlainWrite(plain + ".dis", textBytes);
        const std::string back = PlainRead(plain) + PlainRead(plain + ".dis");
        const auto t3 = Clock::now();
        benchmark::DoNotOptimize(back.data());
        ok = ok && back.size() == documentBytes.size() + textBytes.size();
        bytes = back.size();
        model += t1 - t0;
        baseline += t3 - t2;
    }
    if (!ok || !(loaded == all))
        state.SkipWithError("the configuration did not come back whole");
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["ratio"] = std::chrono::duration<double>(model) / std::chrono::duration<double>(baseline);
    state.counters["target_below"] = kTargetRatio;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WholeConfiguration)
    ->ArgName("edition")
    ->Arg(static_cast<int>(Edition::Cfg))
    ->Arg(static_cast<int>(Edition::DialName))
    ->Arg(static_cast<int>(Edition::Lcr))
    ->Unit(benchmark::kMillisecond);

} // namespace
