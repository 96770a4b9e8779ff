/*
 * Binds the CAPI library's C functions at run time and wraps them in an object that checks
 * messages before they reach the library. Binding looks up every function first and hands out the
 * object only when the required ones were found. After that, each call takes one process-wide
 * lock, because the library's state is shared by all such objects. Outgoing messages are copied
 * into local buffers, and incoming ones are copied out before the lock is released.
 */
#include "platform/capi/capi_library.h"

#include <dlfcn.h>
#include <sys/time.h>

#include <csignal>
#include <cstring>
#include <mutex>

namespace platform::capi {
namespace {

using IsInstalledFn = unsigned (*)();
using RegisterFn = unsigned (*)(unsigned, unsigned, unsigned, unsigned *);
using ReleaseFn = unsigned (*)(unsigned);
using PutMessageFn = unsigned (*)(unsigned, unsigned char *);
using GetMessageFn = unsigned (*)(unsigned, unsigned char **);
using WaitForMessageFn = unsigned (*)(unsigned, struct timeval *);
using GetTextFn = unsigned char *(*)(unsigned, unsigned char *);
using FilenoFn = int (*)(unsigned);
using GetProfileFn = unsigned (*)(unsigned, unsigned char *);

// Command byte at offset 4 of a message; the subcommand, Req or Ind, follows at offset 5.
constexpr std::uint8_t DataB3 = 0x86;
constexpr std::uint8_t Req = 0x80;
constexpr std::uint8_t Ind = 0x82;
constexpr std::size_t HeaderSize = 8;
// The header of 8 bytes, then 4 for the connection, 4 for the data pointer and 2 each for data
// length, handle and flags: 22. The 64-bit pointer adds 8 more.
constexpr std::size_t DataB3ShortSize = 22;  // with the 32-bit data pointer only
constexpr std::size_t DataB3LongSize = 30;   // with the 64-bit data pointer
constexpr std::size_t MaxB3Data = 2048;

// Reads a little-endian 16-bit field byte by byte, so the pointer needs no alignment: 0x1E 0x00
// gives 30.
unsigned u16(const std::uint8_t *p) { return p[0] | (p[1] << 8); }

// The library keeps static state and is not thread-safe: every call into it
// goes through this one lock.
std::mutex &libraryLock() {
    static std::mutex lock;
    return lock;
}

// Changes the signal only while it still has its default action, so a handler the program
// installed earlier stays in force.
void ignoreSigpipeOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction current {};
        if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
            std::signal(SIGPIPE, SIG_IGN);
    });
}

class LibraryApi final : public Api {
public:
    // handle: the dlopen handle to close at the end, or null.
    explicit LibraryApi(void *handle) : m_handle(handle) {}
    ~LibraryApi() override {
        if (m_handle) dlclose(m_handle);
    }

    // Stops at the first required function that is missing, so the error names that one and the
    // later pointers stay null. An object for which this returns false must not be used.
    bool resolve(const SymbolResolver &resolver, BindError *error) {
        m_resolver = &resolver;
        // Optional: without it the caller polls.
        m_fileno = reinterpret_cast<FilenoFn>(resolver("capi20_fileno"));
        const bool complete = look(m_isInstalled, "capi20_isinstalled", error) &&
               look(m_register, "capi20_register", error) &&
               look(m_release, "capi20_release", error) &&
               look(m_putMessage, "capi20_put_message", error) &&
               look(m_getMessage, "capi20_get_message", error) &&
               look(m_waitForMessage, "capi20_waitformessage", error) &&
               look(m_getManufacturer, "capi20_get_manufacturer", error) &&
               look(m_getVersion, "capi20_get_version", error) &&
               look(m_getSerialNumber, "capi20_get_serial_number", error) &&
               look(m_getProfile, "capi20_get_profile", error);
        // The resolver belongs to the caller and may be gone after this call.
        m_resolver = nullptr;
        return complete;
    }

    unsigned isInstalled() override {
        std::lock_guard guard(libraryLock());
        return m_isInstalled();
    }

    unsigned registerApplication(unsigned maxLogicalConnection, unsigned maxBDataBlocks,
                                 unsigned maxBDataLen, unsigned *applId) override {
        std::lock_guard guard(libraryLock());
        unsigned id = 0;
        unsigned result = m_register(maxLogicalConnection, maxBDataBlocks, maxBDataLen, &id);
        // The caller gets id 0 on failure, whatever the library left in the variable. A null
        // applId is accepted.
        if (applId) *applId = result == NoError ? id : 0;
        return result;
    }

    unsigned release(unsigned applId) override {
        std::lock_guard guard(libraryLock());
        return m_release(applId);
    }

    unsigned putMessage(unsigned applId, std::span<const std::uint8_t> message,
                        std::span<const std::uint8_t> data) override {
        // The library is handed a bare pointer and has to rely on the length field, so that field
        // must match the real size.
        if (message.size() < HeaderSize || u16(message.data()) != message.size())
            return IllegalCommand;
        const bool dataB3Req = message[4] == DataB3 && message[5] == Req;
        if (!dataB3Req && !data.empty()) return IllegalCommand;
        if (dataB3Req) {
            // Offset 16 holds the data length, behind the header, the connection and the 32-bit
            // pointer. It must agree with the block passed in.
            if (message.size() < DataB3ShortSize || u16(message.data() + 16) != data.size())
                return IllegalCommand;
        }
        // Past this size the library neither refuses nor copes: it sends a
        // garbage frame and overruns its own stack buffer.
        if (message.size() + data.size() > MaxMessageWithData) return IllegalCommand;

        // The library copies the B3 data to just behind the message in the
        // caller's buffer, so the buffer has room for both.
        unsigned char buffer[MaxMessageWithData];
        std::memcpy(buffer, message.data(), message.size());
        unsigned char dataCopy[MaxB3Data + 128];
        if (dataB3Req) {
            // The long form has its 64-bit pointer at offsets 22 to 29, and it is redirected to
            // the local copy. The size check above allows at most 2176 - 30 = 2146 data bytes
            // here, which fit into the 2176 of dataCopy.
            if (message.size() >= DataB3LongSize) {
                std::memcpy(dataCopy, data.data(), data.size());
                const std::uint64_t address = reinterpret_cast<std::uintptr_t>(dataCopy);
                for (int i = 0; i < 8; ++i) buffer[22 + i] = (address >> (8 * i)) & 0xFF;
            } else {
                // The short form is sent from the bytes right behind the message.
                std::memcpy(buffer + message.size(), data.data(), data.size());
            }
        }
        ignoreSigpipeOnce();
        std::lock_guard guard(libraryLock());
        return m_putMessage(applId, buffer);
    }

    // Polls with a zero timeout and fetches under the same lock, so no other thread can take the
    // message between the two steps and leave this call blocking.
    unsigned getMessage(unsigned applId, Message *out) override {
        std::lock_guard guard(libraryLock());
        struct timeval noWait {0, 0};
        unsigned ready = m_waitForMessage(applId, &noWait);
        // A bad application id is passed on, because polling again would not help; other wait
        // results simply mean that nothing is queued.
        if (ready == IllegalApplId) return ready;
        if (ready != NoError) return QueueEmpty;
        unsigned char *buffer = nullptr;
        unsigned result = m_getMessage(applId, &buffer);
        if (result != NoError) return result;
        if (!buffer) return QueueEmpty;
        const std::size_t length = u16(buffer);
        // Checked before any copying. The message has already left the queue at this point, so it
        // is not delivered again, and out stays unchanged.
        if (length < HeaderSize || length > MaxMessageWithData) return IllegalCommand;
        out->bytes.assign(buffer, buffer + length);
        out->data.clear();
        if (buffer[4] == DataB3 && buffer[5] == Ind && length >= DataB3LongSize) {
            const std::size_t dataLength = u16(buffer + 16);
            std::uint64_t address = 0;
            // Puts the address together lowest byte first, the reverse of the loop in putMessage.
            for (int i = 0; i < 8; ++i) address |= std::uint64_t(buffer[22 + i]) << (8 * i);
            // With a null address or a length above 2048 the message is still delivered, but with
            // empty data.
            if (address != 0 && dataLength <= MaxB3Data) {
                const auto *data = reinterpret_cast<const std::uint8_t *>(address);
                out->data.assign(data, data + dataLength);
            }
        }
        return NoError;
    }

    unsigned waitForMessage(unsigned applId, int timeoutMs) override {
        std::lock_guard guard(libraryLock());
        // Splits the time into seconds and microseconds: 2500 ms becomes 2 s and 500000 us. The
        // lock is held throughout, so other threads' calls into the library wait as long.
        struct timeval timeout {timeoutMs / 1000, (timeoutMs % 1000) * 1000};
        return m_waitForMessage(applId, &timeout);
    }

    // The library reads exactly one frame per message from this descriptor and keeps nothing
    // back, so it is readable exactly while a message waits.
    int messageDescriptor(unsigned applId) override {
        // Read without the lock, since the pointer is set during binding and does not change
        // afterwards.
        if (!m_fileno) return -1;
        std::lock_guard guard(libraryLock());
        return m_fileno(applId);
    }

    bool getManufacturer(unsigned controller, std::string *out) override {
        // Zeroed and a little larger than the 64 bytes read back; text() stops at the first zero
        // or at 64, so a name filling the whole field needs no terminator. A null return from the
        // library means failure.
        unsigned char buffer[64 + 8] = {};
        std::lock_guard guard(libraryLock());
        if (!m_getManufacturer(controller, buffer)) return false;
        *out = text(buffer, 64);
        return true;
    }

    bool getSerialNumber(unsigned controller, std::string *out) override {
        unsigned char buffer[8 + 8] = {};
        std::lock_guard guard(libraryLock());
        if (!m_getSerialNumber(controller, buffer)) return false;
        *out = text(buffer, 8);
        return true;
    }

    bool getVersion(unsigned controller, Version *out) override {
        unsigned char buffer[4 * sizeof(std::uint32_t) + 16] = {};
        std::lock_guard guard(libraryLock());
        if (!m_getVersion(controller, buffer)) return false;
        std::uint32_t numbers[4];
        // Copied rather than cast, because a byte buffer need not be aligned for 32-bit numbers.
        std::memcpy(numbers, buffer, sizeof numbers);
        *out = {numbers[0], numbers[1], numbers[2], numbers[3]};
        return true;
    }

    unsigned getProfile(unsigned controller, std::uint8_t (&profile)[64]) override {
        unsigned char buffer[64 + 16] = {};
        std::lock_guard guard(libraryLock());
        const unsigned result = m_getProfile(controller, buffer);
        // Copied even on failure, so the caller must look at the result before using the profile.
        std::memcpy(profile, buffer, 64);
        return result;
    }

private:
    // The type of the member passed in decides the cast, so each pointer must be declared with the
    // signature of the function it is looked up for.
    template <typename Fn>
    bool look(Fn &fn, const char *name, BindError *error) {
        fn = reinterpret_cast<Fn>((*m_resolver)(name));
        if (!fn && error) *error = {BindError::FunctionMissing, std::string("missing function ") + name};
        return fn != nullptr;
    }

    static std::string text(const unsigned char *buffer, std::size_t size) {
        std::size_t n = 0;
        while (n < size && buffer[n]) ++n;
        return std::string(reinterpret_cast<const char *>(buffer), n);
    }

    // Null when the functions came from a resolver; nothing is closed then.
    void *m_handle;
    IsInstalledFn m_isInstalled = nullptr;
    RegisterFn m_register = nullptr;
    ReleaseFn m_release = nullptr;
    PutMessageFn m_putMessage = nullptr;
    GetMessageFn m_getMessage = nullptr;
    WaitForMessageFn m_waitForMessage = nullptr;
    GetTextFn m_getManufacturer = nullptr;
    GetTextFn m_getVersion = nullptr;
    GetTextFn m_getSerialNumber = nullptr;
    FilenoFn m_fileno = nullptr;
    GetProfileFn m_getProfile = nullptr;
    const SymbolResolver *m_resolver = nullptr;
};

} // namespace

std::unique_ptr<Api> bindLibrary(BindError *error, const char *libraryName) {
    // Kept mapped after the last unbind: the library registers machine-wide
    // state in its load-time constructor and loads modules of its own, which
    // are not made to be unloaded and loaded again within one process.
    void *handle = dlopen(libraryName, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) {
        if (error) *error = {BindError::LoadFailed, dlerror()};
        return nullptr;
    }
    auto api = std::make_unique<LibraryApi>(handle);
    // On failure the object is destroyed on return, and its destructor closes the handle.
    if (!api->resolve([handle](const char *name) { return dlsym(handle, name); }, error)) return nullptr;
    ignoreSigpipeOnce();
    return api;
}

// Takes no ownership of what the resolver found: those functions must stay loaded as long as the
// returned object is in use.
std::unique_ptr<Api> bindSymbols(const SymbolResolver &resolve, BindError *error) {
    auto api = std::make_unique<LibraryApi>(nullptr);
    if (!api->resolve(resolve, error)) return nullptr;
    ignoreSigpipeOnce();
    return api;
}

} // namespace platform::capi
