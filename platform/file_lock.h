#pragma once
// Byte-range locks on an open file, as the trace writers take around an append.
// They belong to the open file (not the process), so two opens in one process
// exclude each other too, and they go when the file is closed or its owner dies.
//
//   if (platform::tryLockRange(fd, 0, 1)) { ...write...; platform::unlockRange(fd, 0, 1); }

#include <sys/types.h>

namespace platform {

// Takes the range at once or not at all (length 0: to the end of any file size).
bool tryLockRange(int fd, off_t offset, off_t length, bool exclusive = true);
bool unlockRange(int fd, off_t offset, off_t length);

} // namespace platform
