#pragma once
// What the interface library needs of its surroundings: the lock over the shared
// section, messages to targets, the control program's process and the request event.
// The library runs on the platform's implementation; tests put a fake control program
// behind it.

#include "link/linkdrv/shared_section.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace linkdrv {

class LinkDriverHost {
public:
    virtual ~LinkDriverHost() = default;

    // The one lock that serialises all work on the section across processes.
    virtual void lockSection() = 0;
    virtual void unlockSection() = 0;

    virtual ProcessStamp currentProcess() = 0;
    virtual bool processAlive(const ProcessStamp &process) = 0;

    // Id of a registered message, 0 when it cannot be registered.
    virtual std::uint32_t registerMessage(const char *name) = 0;
    // Posts (never sends) a message; one to a target that has gone is dropped.
    virtual void post(std::uint32_t target, std::uint32_t message, std::uint32_t wParam,
                      std::uint32_t lParam) = 0;

    // The running control program's target, 0 when none runs.
    virtual std::uint32_t findControlProgram() = 0;
    // The process that owns a target, empty when unknown.
    virtual ProcessStamp processOfTarget(std::uint32_t target) = 0;
    // Sends the close message and returns once the target has handled it (or is gone).
    virtual void sendClose(std::uint32_t target) = 0;
    // Sends a copy-data message synchronously; returns the receiver's answer, 0 on failure.
    virtual std::uint32_t sendCopyData(std::uint32_t target, std::uint32_t sender,
                                       std::uint32_t dataWord, const void *bytes,
                                       std::size_t length) = 0;
    // True when the process ended within the time (or was not running).
    virtual bool waitProcessEnd(const ProcessStamp &process, int timeoutMs) = 0;

    // The control program's path, for the trace.
    virtual std::string controlProgramPath() = 0;
    // Starts the control program with " -bgnd"; false when it cannot be started.
    virtual bool startControlProgram(ProcessStamp &started) = 0;

    // The request event: reset before the start, waited on by the opening process,
    // signalled by the control program's process through VEMU2_LinkInfo.
    virtual void resetRequestEvent() = 0;
    virtual bool waitRequestEvent(int timeoutMs) = 0;
    virtual void signalRequestEvent() = 0;

    // Calls back once when the process ends; a later watch replaces an earlier one.
    virtual void watchProcess(const ProcessStamp &process,
                              std::function<void(const ProcessStamp &)> ended) = 0;

    // One line of the link trace at the given level, filtered by the section's mask.
    virtual void trace(int level, const std::string &text) = 0;
};

} // namespace linkdrv
