#pragma once
// The session-wide directory of message targets (internal to platform/): one small
// file per target in the runtime folder, named by its handle in "%08X", holding the
// owner's pid and start time, the socket of its loop, its parent, class and title.
// Creating the file with link() is what makes a handle unique across processes.
// Entries of processes that died are skipped and cleared when met.

#include "platform/message.h"

#include <optional>
#include <string>
#include <vector>

namespace platform::ipc {

struct TargetEntry {
    Handle handle = 0;
    pid_t pid = 0;
    std::uint64_t startTime = 0; // tells a reused pid from the owner
    std::string socketPath;
    Handle parent = 0;
    std::string className;
    std::string title;
};

// Gives `entry` a fresh handle and publishes it; 0 when the directory is unusable.
Handle publishTarget(TargetEntry &entry);
// Replaces the published entry (a new title), keeping its handle.
bool republishTarget(const TargetEntry &entry);
void withdrawTarget(Handle handle);
std::optional<TargetEntry> lookupTarget(Handle handle);
std::vector<TargetEntry> listTargets();

// The kernel's start time of a live process (ticks since boot), 0 when it is not there or has
// ended but is not yet reaped.
std::uint64_t processStartTime(pid_t pid);
std::uint64_t ownStartTime();

} // namespace platform::ipc
