/*
 * Maps POSIX shared memory that the processes of one user share by name. Opening turns the
 * caller's name into a system name, takes the user's lock file, makes or finds the object, checks
 * owner and size, maps it and keeps a shared flock on its descriptor. Closing unmaps, takes the
 * lock file again and tries to turn the shared flock into an exclusive one to learn whether the
 * name can go. Both steps rely on the stored system name matching the open descriptor.
 */
#include "platform/shared_memory.h"

#include "platform/folders.h"
#include "platform/runtime_dir.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

// Every process that has the object open holds a shared flock on it; the one that
// can take it exclusively on close is the last and removes the name. Opening and
// closing are serialized by one lock file of the user, so nobody maps an object half
// made or one whose name is just going.

namespace {

// Waits for an exclusive flock on shm.lock and keeps it for the life of the object. Each instance
// opens the file anew, so a second one in the same thread would wait for the first for ever.
class OpenCloseLock {
public:
    OpenCloseLock()
    {
        if (auto dir = runtimeDirectory())
            m_fd = ::open((*dir + "/shm.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (m_fd >= 0 && ::flock(m_fd, LOCK_EX) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~OpenCloseLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// The objects of one runtime folder: two sessions of one user (or two hermetic tests)
// with their own runtime folders never meet in an area of the same name.
std::string runtimeScope()
{
    std::uint64_t hash = 0xcbf29ce484222325ull; // FNV-1a
    // The unsigned char keeps path bytes above 0x7F from being sign-extended into the upper half
    // of the hash.
    for (unsigned char c : runtimeFolder().string()) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    // Sixteen hex digits and the terminating zero.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

} // namespace

// Bytes outside the plain set become a percent sign and two hex digits, so "a b" ends in "a%20b".
// The percent sign is itself escaped, to "%25", so two different names cannot give the same
// result.
std::string SharedMemory::systemName(std::string_view name)
{
    std::string out = "/pabx-" + std::to_string(::geteuid()) + "-" + runtimeScope() + "-";
    for (unsigned char c : name) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
            c == '.') {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

SharedMemory::~SharedMemory() { close(); }

SharedMemory::SharedMemory(SharedMemory &&other) noexcept { *this = std::move(other); }

SharedMemory &SharedMemory::operator=(SharedMemory &&other) noexcept
{
    if (this != &other) {
        // The old object must be released before its descriptor and system name are overwritten,
        // since close() needs both.
        close();
        m_fd = std::exchange(other.m_fd, -1);
        m_memory = std::exchange(other.m_memory, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_created = std::exchange(other.m_created, false);
        m_systemName = std::move(other.m_systemName);
        m_error = std::move(other.m_error);
    }
    return *this;
}

bool SharedMemory::fail(std::string text)
{
    m_error = std::move(text);
    return false;
}

bool SharedMemory::open(std::string_view name, std::size_t size, Mode mode, const Initializer &initialize)
{
    // Comes before the new system name is stored, as close() unlinks by the old one, and before
    // the guard below, as close() takes the same lock itself.
    close();
    const std::string what(name);
    m_systemName = systemName(name);
    // Measured after escaping, where one escaped byte counts as three.
    if (m_systemName.size() > 250)
        return fail(what + ": name too long");
    if (size == 0 && mode == Mode::OpenOrCreate)
        return fail(what + ": no size");
    OpenCloseLock guard;
    if (!guard.held())
        return fail(what + ": no private runtime folder");
    const int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | (mode == Mode::OpenOrCreate ? O_CREAT : 0);
    const int fd = ::shm_open(m_systemName.c_str(), flags, 0600);
    if (fd < 0)
        return fail(what + (errno == ENOENT ? ": not there" : std::string(": ") + std::strerror(errno)));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid()) {
        ::close(fd);
        return fail(what + ": belongs to another user");
    }
    // Size zero means this call has just made the object, or an earlier maker ended before giving
    // it a size; both are set up as new.
    const bool creating = st.st_size == 0;
    if (creating && mode == Mode::OpenExisting) {
        ::close(fd);
        return fail(what + ": not there");
    }
    // An object of 4096 bytes opened with size 0 is mapped whole; opened with size 1024, just its
    // first 1024 bytes are mapped.
    const std::size_t mapSize = creating || size != 0 ? size : static_cast<std::size_t>(st.st_size);
    // fchmod sets the mode whatever the umask took away, and ftruncate supplies the zeroed bytes.
    if (creating && (::fchmod(fd, 0600) != 0 || ::ftruncate(fd, static_cast<off_t>(size)) != 0)) {
        // The text is taken first because the calls that follow may change errno.
        const std::string why = std::strerror(errno);
        ::shm_unlink(m_systemName.c_str());
        ::close(fd);
        return fail(what + ": " + why);
    }
    // Touching pages mapped beyond the object's end would raise SIGBUS.
    if (!creating && static_cast<std::size_t>(st.st_size) < mapSize) {
        ::close(fd);
        return fail(what + ": exists with a smaller size");
    }
    void *memory = ::mmap(nullptr, mapSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        const std::string why = std::strerror(errno);
        // An object that was already there may be in use elsewhere, so its name stays.
        if (creating)
            ::shm_unlink(m_systemName.c_str());
        ::close(fd);
        return fail(what + ": " + why);
    }
    // Runs with the guard still held, so other openers wait until the contents are complete. The
    // shared flock is also taken under the guard; otherwise a closing process could remove the
    // name in between.
    if (creating && initialize)
        initialize(memory, mapSize);
    ::flock(fd, LOCK_SH);
    m_fd = fd;
    m_memory = memory;
    m_size = mapSize;
    m_created = creating;
    m_error.clear();
    return true;
}

void SharedMemory::close()
{
    if (m_memory)
        ::munmap(m_memory, m_size);
    if (m_fd >= 0) {
        // The guard outlives the unlink and the closing of the descriptor, so no opener can pick
        // up the name between the test and its removal.
        OpenCloseLock guard;
        if (guard.held() && ::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
            ::shm_unlink(m_systemName.c_str()); // nobody else has it open
        ::close(m_fd);
    }
    m_fd = -1;
    m_memory = nullptr;
    m_size = 0;
    m_created = false;
}

} // namespace platform
