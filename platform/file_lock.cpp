/*
 * Takes and releases byte ranges through one non-waiting fcntl call, where false means conflict or
 * error alike.
 */
#include "platform/file_lock.h"

#include <fcntl.h>

namespace platform {

namespace {
bool setLock(int fd, short type, off_t offset, off_t length)
{
    // Zeroed because F_OFD_SETLK fails with EINVAL unless l_pid is 0.
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = offset;
    lock.l_len = length;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}
} // namespace

bool tryLockRange(int fd, off_t offset, off_t length, bool exclusive)
{
    // F_WRLCK needs fd open for writing, F_RDLCK for reading.
    return setLock(fd, exclusive ? F_WRLCK : F_RDLCK, offset, length);
}

bool unlockRange(int fd, off_t offset, off_t length) { return setLock(fd, F_UNLCK, offset, length); }

} // namespace platform
