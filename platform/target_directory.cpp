/*
 * Keeps a directory of message targets as small key=value files that other processes can read. A
 * new or changed entry is first written in full to a temporary file and then linked or renamed
 * into place, so a reader never meets half an entry. Reading parses the file and compares the
 * recorded start time with that of the process now holding the pid; an entry whose owner has gone
 * is deleted on the spot. There is no lock between processes: the uniqueness of handles rests on
 * link() failing when the name is taken.
 */
#include "platform/target_directory.h"

#include "platform/runtime_dir.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <unistd.h>

namespace platform::ipc {

namespace {

std::optional<std::string> folder() { return runtimeSubdirectory("targets"); }

// A line break in a title would start a new line of the entry: "A\nparent=5" would be read back as
// another parent field.
std::string oneLine(std::string text)
{
    for (char &c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    return text;
}

// Writes the six lines that parse() demands; a field added here needs its count changed too. The
// handle is left out because the file name carries it.
std::string render(const TargetEntry &e)
{
    std::ostringstream out;
    out << "pid=" << e.pid << '\n'
        << "start=" << e.startTime << '\n'
        << "socket=" << oneLine(e.socketPath) << '\n'
        << "parent=" << e.parent << '\n'
        << "class=" << oneLine(e.className) << '\n'
        << "title=" << oneLine(e.title) << '\n';
    return out.str();
}

std::optional<TargetEntry> parse(Handle handle, const std::string &text)
{
    TargetEntry e;
    e.handle = handle;
    std::istringstream in(text);
    std::string line;
    int fields = 0;
    while (std::getline(in, line)) {
        // Splits at the first equals sign, so a title such as "a=b" keeps its own.
        const auto eq = line.find('=');
        if (eq == std::string::npos)
            return std::nullopt;
        const std::string key = line.substr(0, eq);
        const std::string value = line.substr(eq + 1);
        try {
            if (key == "pid")
                e.pid = static_cast<pid_t>(std::stol(value));
            else if (key == "start")
                e.startTime = std::stoull(value);
            else if (key == "socket")
                e.socketPath = value;
            else if (key == "parent")
                e.parent = static_cast<Handle>(std::stoul(value));
            else if (key == "class")
                e.className = value;
            else if (key == "title")
                e.title = value;
            else
                continue;
        } catch (...) {
            // std::stol and its relatives throw on text that is no number or is out of range; that
            // rejects the whole entry.
            return std::nullopt;
        }
        ++fields;
    }
    // Unknown keys were passed over uncounted, so an entry lacking one of the six fields falls
    // short here.
    if (fields != 6 || e.pid <= 0)
        return std::nullopt;
    return e;
}

// Writes `text` to a fresh temporary file in `dir`; its path, or empty on failure.
std::string writeTemporary(const std::string &dir, const std::string &text)
{
    // mkostemp replaces the X's in this string. The leading dot and the length keep listTargets()
    // from taking the file for an entry.
    std::string path = dir + "/.tmp-XXXXXX";
    int fd = ::mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0)
        return {};
    const char *p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n <= 0) {
            ::close(fd);
            ::unlink(path.c_str());
            return {};
        }
        // write() may take just part of the text, so the loop goes on from where it stopped.
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    ::close(fd);
    return path;
}

std::string entryPath(const std::string &dir, Handle handle) { return dir + "/" + formatHandle(handle); }

// The range leaves out 0, which means no handle. The lock is needed because drawing a number
// changes the shared generator. Numbers may repeat, for instance in a forked child that carries on
// the same sequence; publishTarget() then draws again.
Handle randomHandle()
{
    static std::mutex lock;
    static std::mt19937 generator{std::random_device{}()};
    std::lock_guard guard(lock);
    std::uniform_int_distribution<std::uint32_t> pick(0x00010000u, 0xFFFFFFFEu);
    return pick(generator);
}

// The test against 0 matters because processStartTime() gives 0 for a process that is not there,
// which would match an entry recorded with 0.
bool alive(const TargetEntry &e) { return processStartTime(e.pid) == e.startTime && e.startTime != 0; }

// Text that does not parse gives no entry but leaves the file in place; a dead owner's file is
// removed.
std::optional<TargetEntry> readEntry(const std::string &dir, Handle handle)
{
    std::ifstream in(entryPath(dir, handle));
    if (!in)
        return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    auto entry = parse(handle, text.str());
    if (entry && !alive(*entry)) {
        ::unlink(entryPath(dir, handle).c_str());
        return std::nullopt;
    }
    return entry;
}

} // namespace

std::uint64_t processStartTime(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!in || !std::getline(in, stat))
        return 0;
    // The command name in parentheses may hold blanks; fields count from its end.
    const auto close = stat.rfind(')');
    if (close == std::string::npos)
        return 0;
    // Steps over the parenthesis and the blank after it, so from "12 (my prog) S 1" the first
    // field read is "S", number 3.
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    // Field 3 is the state: a process that has ended but is not yet reaped (Z, X) is dead.
    if (!(fields >> field) || field == "Z" || field == "X")
        return 0;
    // Field 22 is the start time.
    for (int i = 4; i <= 22; ++i)
        if (!(fields >> field))
            return 0;
    try {
        return std::stoull(field);
    } catch (...) {
        return 0;
    }
}

// Reads /proc once and keeps the answer for the process that made the first call; any other pid
// reads it anew on each call.
std::uint64_t ownStartTime()
{
    static const std::uint64_t start = processStartTime(::getpid());
    // A forked child has another start time than the parent it inherited this from.
    static std::atomic<pid_t> cachedFor{::getpid()};
    if (cachedFor.load() != ::getpid())
        return processStartTime(::getpid());
    return start;
}

Handle publishTarget(TargetEntry &entry)
{
    auto dir = folder();
    if (!dir)
        return 0;
    entry.handle = 0;
    const std::string temporary = writeTemporary(*dir, render(entry));
    if (temporary.empty())
        return 0;
    // link() refuses an existing name where rename() would replace it, so a handle in use gives
    // EEXIST and another is drawn, up to 64 times. Any other error ends the attempt, with the
    // handle still 0.
    for (int attempt = 0; attempt < 64; ++attempt) {
        const Handle candidate = randomHandle();
        if (::link(temporary.c_str(), entryPath(*dir, candidate).c_str()) == 0) {
            entry.handle = candidate;
            break;
        }
        if (errno != EEXIST)
            break;
    }
    ::unlink(temporary.c_str());
    return entry.handle;
}

// rename() swaps the file in one step, so readers see the old entry or the new one. It does not
// require the old entry to exist: called after withdrawTarget(), it would bring the handle back.
bool republishTarget(const TargetEntry &entry)
{
    auto dir = folder();
    if (!dir || entry.handle == 0)
        return false;
    const std::string temporary = writeTemporary(*dir, render(entry));
    if (temporary.empty())
        return false;
    if (::rename(temporary.c_str(), entryPath(*dir, entry.handle).c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

void withdrawTarget(Handle handle)
{
    if (auto dir = folder())
        ::unlink(entryPath(*dir, handle).c_str());
}

std::optional<TargetEntry> lookupTarget(Handle handle)
{
    auto dir = folder();
    if (!dir || handle == 0)
        return std::nullopt;
    return readEntry(*dir, handle);
}

std::vector<TargetEntry> listTargets()
{
    std::vector<TargetEntry> result;
    auto dir = folder();
    if (!dir)
        return result;
    DIR *d = ::opendir(dir->c_str());
    if (!d)
        return result;
    // The handles are gathered first because readEntry() may delete files, and changing a
    // directory while readdir() walks it leaves the walk's result open.
    std::vector<Handle> handles;
    while (dirent *ent = ::readdir(d)) {
        const std::string name = ent->d_name;
        // Accepts the form formatHandle() gives, such as "00AB12CD"; temporary files and the dot
        // entries fall out.
        if (name.size() != 8 || name.find_first_not_of("0123456789ABCDEF") != std::string::npos)
            continue;
        handles.push_back(static_cast<Handle>(std::stoul(name, nullptr, 16)));
    }
    ::closedir(d);
    for (Handle h : handles)
        if (auto e = readEntry(*dir, h))
            result.push_back(std::move(*e));
    return result;
}

} // namespace platform::ipc
