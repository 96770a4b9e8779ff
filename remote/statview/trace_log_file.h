#pragma once
// "StatView.log": the daily log of the trace lines, in the user's state folder. Every
// tracing process appends to it; the first one that opens it on a new day (UTC)
// starts it afresh. The file is made with mode 0600 and never through a link.
//
//   statview::TraceLogFile log;
//   if (!log.open(platform::SystemClock::instance().epochMs())) tracing off;
//   log.append(line);

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

namespace statview {

inline constexpr const char *kTraceLogFileName = "StatView.log";

std::filesystem::path TraceLogPath();

// When an open log file was made, in milliseconds since the epoch: its birth time,
// else its modification time; empty when neither can be read.
using FileTimeReader = std::function<std::optional<std::int64_t>(int fd)>;
std::optional<std::int64_t> FileBirthOrModificationTime(int fd);

// Puts a file-time reader in for as long as it lives (tests; not thread-safe).
class ScopedFileTimeReader {
public:
    explicit ScopedFileTimeReader(FileTimeReader reader);
    ~ScopedFileTimeReader();
    ScopedFileTimeReader(const ScopedFileTimeReader &) = delete;
    ScopedFileTimeReader &operator=(const ScopedFileTimeReader &) = delete;

private:
    FileTimeReader m_previous;
};

class TraceLogFile {
public:
    TraceLogFile() = default;
    ~TraceLogFile();
    TraceLogFile(const TraceLogFile &) = delete;
    TraceLogFile &operator=(const TraceLogFile &) = delete;

    // Opens (making it when missing) the log at path; a log made on another UTC day
    // than nowEpochMs is replaced by an empty one first. False when neither worked.
    bool open(const std::filesystem::path &path, std::int64_t nowEpochMs);
    bool isOpen() const { return m_fd >= 0; }
    // Appends the line at the end; failures are ignored, as a trace must not fail.
    void append(std::string_view line);
    void close();

private:
    int m_fd = -1;
    std::filesystem::path m_path;
};

} // namespace statview
