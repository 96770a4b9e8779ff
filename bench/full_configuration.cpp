/*
 * Builds the test data and folders for the data model's benchmarks and does the file I/O they are
 * compared with. The filling walks the lists a configuration already has and writes numbered texts
 * into their entries, then appends entries to the phonebook and the display texts. The file
 * functions use POSIX calls directly and report failure by their result, without exceptions.
 */
#include "bench/full_configuration.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "data/all/cdata_all.h"
#include "data/records/directories.h"
#include "data/records/end_point_int.h"
#include "data/records/end_points.h"
#include "data/records/lcr.h"
#include "data/records/number_records.h"
#include "data/records/tln_lst.h"

namespace bench {

namespace {

// GetNext takes no position, so the list keeps its own and f must not walk the same list. Entries
// that are not a T are passed over.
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

// The process id keeps parallel runs apart. A second call with the same name in one process
// empties the first folder.
std::filesystem::path FreshFolder(const std::filesystem::path &base, const std::string &name)
{
    const auto dir = base / ("pabx-bench-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

} // namespace

void FillToCapacity(CData_All &all)
{
    // Runs on through the lists, so that numbers under one prefix differ from entry to entry.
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
        // The remainder keeps the suffix to two digits: n = 205 gives "0105" and "Netz5". Past 100
        // carriers the values repeat.
        r.sMsn = Digits(++n % 100, "010");
        r.sName = Digits(n % 100, "Netz");
    });
    ForEach<CData_MsnExt>(all.LcrExcept(), [&](CData_MsnExt &r) { r.sMsnExt = Digits(++n, "0800"); });
    for (int i = 0; i < static_cast<int>(CData_All::kDialName); ++i) {
        auto entry = std::make_unique<CData_DialName>(i);
        // Numbered downwards, "Name 1000" and then "Name 999", so the phonebook is not in name
        // order until the sort at the end.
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

EditionContext ContextOf(Edition edition)
{
    EditionContext context;
    context.DerivatLoad(EditionSourcesFor(EditionStrings(edition, "DRAVO")));
    context.DerivatToProperties(0);
    return context;
}

std::filesystem::path MemoryFolder(const std::string &name)
{
    std::error_code ec;
    // With the error code a missing /dev/shm gives false instead of an exception.
    const bool shm = std::filesystem::is_directory("/dev/shm", ec);
    return FreshFolder(shm ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path(), name);
}

std::filesystem::path DiskFolder(const std::string &name)
{
    return FreshFolder(std::filesystem::temp_directory_path(), name);
}

bool PlainWrite(const std::string &path, const std::string &bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // One write call has to take everything; a short write counts as failure and is not continued.
    const bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    // close stands first so that the descriptor is released even when the write failed.
    return ::close(fd) == 0 && ok;
}

bool PlainDurableWrite(const std::string &path, const std::string &bytes)
{
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // The data must be on the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ::fsync(fd) == 0;
    // The rename happens only if all before it succeeded; otherwise the old file stays as it was
    // and the temporary one is left behind.
    ok = ::close(fd) == 0 && ok && std::rename(temp.c_str(), path.c_str()) == 0;
    // The folder is synced as well, because the rename is a change to the folder. The path needs a
    // folder part, since an empty one cannot be opened.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return false;
    ok = ::fsync(dirFd) == 0 && ok;
    ::close(dirFd);
    return ok;
}

std::string PlainRead(const std::string &path)
{
    std::string bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return bytes;
    char buffer[65536];
    // Stops at the end of the file and on an error alike, so a failed read returns the bytes
    // gathered so far.
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, static_cast<std::size_t>(got));
    ::close(fd);
    return bytes;
}

} // namespace bench
