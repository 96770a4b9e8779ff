#pragma once
// An auto-reset event shared by processes: set() lets exactly one waiter through
// (or the next one to wait), and every wait has a time-out. It needs no lock, so a
// process that dies cannot leave it stuck.
//
//   struct Section { platform::ProcessEventStorage requestDone; ... };   // zeroed = not set
//   platform::ProcessEvent done(&section->requestDone);
//   if (!done.wait(3100)) ...timed out...
//   // in the other process:
//   platform::ProcessEvent(&section->requestDone).set();
//
// By name: platform::NamedEvent ev; ev.open("VEMU2ReqSync"); ev.set(); ev.wait(3100);

#include "platform/shared_memory.h"

#include <atomic>
#include <cstdint>
#include <string_view>

namespace platform {

// Zeroed memory is a valid event that is not set.
struct ProcessEventStorage {
    std::atomic<std::uint32_t> signaled{0};
};
static_assert(std::atomic<std::uint32_t>::is_always_lock_free);

class ProcessEvent {
public:
    explicit ProcessEvent(ProcessEventStorage *storage) : m_storage(storage) {}
    void set();
    void reset();
    // true when it was set (and is reset again by this wait); timeoutMs < 0 waits for ever.
    bool wait(int timeoutMs);

private:
    ProcessEventStorage *m_storage;
};

class NamedEvent {
public:
    bool open(std::string_view name);
    bool isOpen() const { return m_memory.isOpen(); }
    void set();
    void reset();
    bool wait(int timeoutMs);
    const std::string &lastError() const { return m_memory.lastError(); }

private:
    ProcessEventStorage *storage() const { return static_cast<ProcessEventStorage *>(m_memory.data()); }
    SharedMemory m_memory;
};

} // namespace platform
