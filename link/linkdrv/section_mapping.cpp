/*
 * Maps one file into each process that opens it and hands out the mutex, event and section inside
 * it. open() does the set-up under an exclusive file lock, so two processes starting together
 * cannot both initialise it. The other members work directly on the mapping, so open() must have
 * succeeded before they are used. The destructor only unmaps; the file and its contents stay for
 * the other processes.
 */
#include "link/linkdrv/section_mapping.h"

#include "platform/process_event.h"
#include "platform/process_mutex.h"
#include "platform/runtime_dir.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace linkdrv {

// The file's exact layout. Its size is stored in the file and compared on open, so a library with
// a different size sets the file up anew.
struct SectionMapping::Shared {
    std::uint32_t magic;
    std::uint32_t size;
    platform::ProcessMutexStorage mutex;
    platform::ProcessEventStorage requestEvent;
    LinkSharedSection section;
};

namespace {

constexpr std::uint32_t kMappingMagic = 0x4C4B4456; // "LKDV"

void setError(std::string *error, const std::string &text)
{
    if (error)
        *error = text + ": " + std::strerror(errno);
}

} // namespace

std::string SectionMapping::path()
{
    const auto dir = platform::runtimeDirectory();
    return dir ? *dir + "/linkdrv.section" : std::string();
}

bool SectionMapping::open(std::string *error)
{
    if (m_shared)
        return true;
    const std::string file = path();
    if (file.empty()) {
        // No system call failed here, but setError appends the text for errno, so it needs a
        // fitting value.
        errno = EACCES;
        setError(error, "no private runtime folder");
        return false;
    }
    // O_NOFOLLOW makes the open fail if the last part of the path is a symbolic link.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        setError(error, "cannot open " + file);
        return false;
    }
    // Whoever holds the file lock sets the section up; the others find it ready.
    bool ok = ::flock(fd, LOCK_EX) == 0;
    struct stat st {};
    ok = ok && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
    const bool fresh = ok && st.st_size != static_cast<off_t>(sizeof(Shared));
    // Cutting to 0 first drops the old bytes, so the file grows back as zeros.
    if (fresh)
        ok = ::ftruncate(fd, 0) == 0 && ::ftruncate(fd, sizeof(Shared)) == 0;
    void *memory = ok ? ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
    auto *shared = memory == MAP_FAILED ? nullptr : static_cast<Shared *>(memory);
    if (shared && (fresh || shared->magic != kMappingMagic || shared->size != sizeof(Shared)))
        ok = initialise(shared);
    // Reported before the unlock and close below, which could change errno. The mapping itself
    // stays valid after the descriptor is closed.
    if (!shared || !ok)
        setError(error, "cannot map " + file);
    ::flock(fd, LOCK_UN);
    ::close(fd);
    if (!ok) {
        if (shared)
            ::munmap(shared, sizeof(Shared));
        return false;
    }
    m_shared = shared;
    return true;
}

bool SectionMapping::initialise(Shared *shared)
{
    // Also clears the section's own magic, without which initialiseSection could take old contents
    // as ready and leave them.
    std::memset(static_cast<void *>(shared), 0, sizeof *shared);
    if (!platform::ProcessMutex::initialize(&shared->mutex))
        return false;
    initialiseSection(shared->section);
    shared->size = sizeof *shared;
    // Written last: if set-up stops earlier, the magic is still 0 and the next opener starts over.
    shared->magic = kMappingMagic;
    return true;
}

SectionMapping::~SectionMapping()
{
    if (m_shared)
        ::munmap(m_shared, sizeof(Shared));
}

LinkSharedSection &SectionMapping::section()
{
    return m_shared->section;
}

void SectionMapping::lock()
{
    // A holder that died left the section as it was; the rules cope with that.
    platform::ProcessMutex(&m_shared->mutex).lock(-1);
}

void SectionMapping::unlock()
{
    platform::ProcessMutex(&m_shared->mutex).unlock();
}

void SectionMapping::resetEvent()
{
    platform::ProcessEvent(&m_shared->requestEvent).reset();
}

bool SectionMapping::waitEvent(int timeoutMs)
{
    return platform::ProcessEvent(&m_shared->requestEvent).wait(timeoutMs);
}

void SectionMapping::signalEvent()
{
    platform::ProcessEvent(&m_shared->requestEvent).set();
}

} // namespace linkdrv
