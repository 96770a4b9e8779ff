#pragma once
// The CAPI 2.0 driver library, bound at run time. On Linux that is Debian's
// libcapi20 ("libcapi20.so.3"); it is loaded only by the processes that place
// ISDN calls, because loading it creates machine-wide shared memory.
//
// The binding papers over the library's traps so that callers see plain CAPI:
//  - capi20_get_message blocks when nothing is queued; getMessage checks
//    readiness first and returns QueueEmpty at once;
//  - capi20_isinstalled returns 0 when CAPI is there (it is no boolean);
//  - an oversized message crashes the library, so sizes are checked here;
//  - writing to a connection the server has closed raises SIGPIPE, which is
//    ignored from the first bind on.
// Application ids come from a machine-wide pool: never assume a fixed one.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform::capi {

// CAPI result codes the binding itself produces.
inline constexpr unsigned NoError = 0x0000;
inline constexpr unsigned RegisterNotInstalled = 0x1009;
inline constexpr unsigned IllegalApplId = 0x1101;
inline constexpr unsigned IllegalCommand = 0x1102;
inline constexpr unsigned QueueEmpty = 0x1104;
inline constexpr unsigned QueueOverflow = 0x1105;
inline constexpr unsigned OsResourceError = 0x1108;
inline constexpr unsigned NotInstalled = 0x1109;

// The largest message plus B3 data the library can carry in one piece.
inline constexpr std::size_t MaxMessageWithData = 128 + 2048;

struct Message {
    std::vector<std::uint8_t> bytes;  // the CAPI message as its length field says
    std::vector<std::uint8_t> data;   // the B3 data of a DATA_B3_IND, else empty
};

struct Version {
    std::uint32_t capiMajor = 0, capiMinor = 0, manufacturerMajor = 0, manufacturerMinor = 0;
};

// What a CAPI user calls. The library binding is one implementation; a test
// may put its own in place.
class Api {
public:
    virtual ~Api() = default;
    virtual unsigned isInstalled() = 0;  // 0 = installed
    virtual unsigned registerApplication(unsigned maxLogicalConnection, unsigned maxBDataBlocks,
                                         unsigned maxBDataLen, unsigned *applId) = 0;
    virtual unsigned release(unsigned applId) = 0;
    // `message` is a complete CAPI message. For DATA_B3_REQ `data` holds the
    // block; the binding sends it from its own copy, whatever the message's
    // data pointer fields say. Other messages take no data.
    virtual unsigned putMessage(unsigned applId, std::span<const std::uint8_t> message,
                                std::span<const std::uint8_t> data = {}) = 0;
    // Never blocks: QueueEmpty when nothing is waiting.
    virtual unsigned getMessage(unsigned applId, Message *out) = 0;
    // Waits up to timeoutMs for a message (CAPI_WAIT_FOR_SIGNAL); 0 when one is there.
    virtual unsigned waitForMessage(unsigned applId, int timeoutMs) = 0;
    // A descriptor that is readable while a message waits for the application, for an
    // event loop to watch; -1 when the driver offers none (the caller then polls).
    virtual int messageDescriptor(unsigned /*applId*/) { return -1; }
    virtual bool getManufacturer(unsigned controller, std::string *out) = 0;
    virtual bool getSerialNumber(unsigned controller, std::string *out) = 0;
    virtual bool getVersion(unsigned controller, Version *out) = 0;
    // CAPI_GET_PROFILE: the 64-byte profile of a controller (0: the global one,
    // whose first word is the number of controllers). The CAPI result, 0 on success.
    virtual unsigned getProfile(unsigned controller, std::uint8_t (&profile)[64]) = 0;
};

struct BindError {
    enum Kind { None, LoadFailed, FunctionMissing } kind = None;
    std::string text;
};

// Loads the library and looks up its functions. Returns null (and says why in
// `error`) when the library or one of its required functions is missing.
// The library's file name, as the dynamic loader searches for it.
inline constexpr const char *LibraryName = "libcapi20.so.3";

std::unique_ptr<Api> bindLibrary(BindError *error, const char *libraryName = LibraryName);

// The same binding over any symbol lookup (dlsym on the loaded library, or a
// test's own), for callers that must see which function is missing. The
// resolver is used during the call only.
using SymbolResolver = std::function<void *(const char *name)>;
std::unique_ptr<Api> bindSymbols(const SymbolResolver &resolve, BindError *error);

} // namespace platform::capi
