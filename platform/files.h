#pragma once
// Whole-file reads and atomic saves.
//
// A document or settings file is never written in place: saveFileAtomically writes
// a temporary file in the same folder, checks every write, flushes it to the disk
// and renames it over the old file, so a failed save leaves the old file whole.
// The temporary file has no name until just before the rename (where the file
// system allows), and each save removes what writers of that file that were killed
// in the middle left behind, so killed saves do not fill the folder.
// The old file's permission bits are kept, and a document reached through a
// symbolic link is saved to the link's target (the link stays a link).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace platform {

struct SaveOptions {
    // Permission bits of a file that does not exist yet; empty: 0666 less the umask.
    // An existing file keeps its own bits.
    std::optional<mode_t> newFileMode;
};

// Replaces the file's contents with bytes. False, with a reason in *error when
// given, if anything failed; the old file is then unchanged and no temporary
// file is left behind.
bool saveFileAtomically(const std::filesystem::path &path, std::string_view bytes,
                        std::string *error = nullptr, const SaveOptions &options = {});

enum class ReadStatus {
    Ok,
    Missing,  // no such file
    TooLarge, // bigger than the limit; nothing read
    Failed,   // any other error (a folder, no access, an I/O error)
};

struct FileContents {
    ReadStatus status = ReadStatus::Failed;
    std::string bytes;
    std::string error; // why, when status is not Ok
    bool ok() const { return status == ReadStatus::Ok; }
};

// Reads a whole regular file of at most limit bytes. The bytes go into `room`'s memory
// when it has enough (a caller that reads again and again hands its last text back).
FileContents readWholeFile(const std::filesystem::path &path, std::uint64_t limit, std::string &&room = {});

// Size of a regular file; empty when there is none.
std::optional<std::uint64_t> fileSize(const std::filesystem::path &path);

// Every write of saveFileAtomically goes through this function, with write(2)'s
// contract: bytes written, or -1 with errno set. Tests put in one that fails.
using WriteFunction = std::function<long(int fd, const char *data, std::size_t size)>;

// Puts a write function in for as long as it lives (tests only; not thread-safe).
class ScopedWriteFunction {
public:
    explicit ScopedWriteFunction(WriteFunction function);
    ~ScopedWriteFunction();
    ScopedWriteFunction(const ScopedWriteFunction &) = delete;
    ScopedWriteFunction &operator=(const ScopedWriteFunction &) = delete;

private:
    WriteFunction m_previous;
};

// The steps of a save, told as each is done (tests stop a writer between them).
enum class SaveStep {
    Created, // the temporary file exists
    Written, // it holds every byte
    Flushed, // and they are on the disk
    Named,   // it has its temporary name
    Replaced // it has taken the file's name
};
using SaveStepFunction = std::function<void(SaveStep)>;

// Puts a step function in for as long as it lives (tests only; not thread-safe).
class ScopedSaveStepFunction {
public:
    explicit ScopedSaveStepFunction(SaveStepFunction function);
    ~ScopedSaveStepFunction();
    ScopedSaveStepFunction(const ScopedSaveStepFunction &) = delete;
    ScopedSaveStepFunction &operator=(const ScopedSaveStepFunction &) = delete;

private:
    SaveStepFunction m_previous;
};

} // namespace platform
