#include "link/linkdrv/section_mapping.h"

#include "platform/runtime_dir.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <semaphore.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace linkdrv {

struct SectionMapping::Shared {
    std::uint32_t magic;
    std::uint32_t size;
    pthread_mutex_t mutex;
    sem_t requestEvent;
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
        errno = EACCES;
        setError(error, "no private runtime folder");
        return false;
    }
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
    if (fresh)
        ok = ::ftruncate(fd, 0) == 0 && ::ftruncate(fd, sizeof(Shared)) == 0;
    void *memory = ok ? ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
    auto *shared = memory == MAP_FAILED ? nullptr : static_cast<Shared *>(memory);
    if (shared && (fresh || shared->magic != kMappingMagic || shared->size != sizeof(Shared)))
        ok = initialise(shared);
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
    std::memset(static_cast<void *>(shared), 0, sizeof *shared);
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
    pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
    const bool ok = pthread_mutex_init(&shared->mutex, &attributes) == 0 &&
                    sem_init(&shared->requestEvent, 1, 0) == 0;
    pthread_mutexattr_destroy(&attributes);
    if (!ok)
        return false;
    initialiseSection(shared->section);
    shared->size = sizeof *shared;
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
    if (pthread_mutex_lock(&m_shared->mutex) == EOWNERDEAD)
        pthread_mutex_consistent(&m_shared->mutex);
}

void SectionMapping::unlock()
{
    pthread_mutex_unlock(&m_shared->mutex);
}

void SectionMapping::resetEvent()
{
    while (sem_trywait(&m_shared->requestEvent) == 0) {
    }
}

bool SectionMapping::waitEvent(int timeoutMs)
{
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += timeoutMs / 1000;
    deadline.tv_nsec += static_cast<long>(timeoutMs % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        ++deadline.tv_sec;
        deadline.tv_nsec -= 1000000000L;
    }
    for (;;) {
        if (sem_clockwait(&m_shared->requestEvent, CLOCK_MONOTONIC, &deadline) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

void SectionMapping::signalEvent()
{
    int value = 0;
    // Signalled is a state, not a count: a second signal before the wait adds nothing.
    if (sem_getvalue(&m_shared->requestEvent, &value) == 0 && value == 0)
        sem_post(&m_shared->requestEvent);
}

} // namespace linkdrv
