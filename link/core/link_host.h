#pragma once
// What the link's protocol core asks of the program around it: the port, the timers
// and the end of the program. The core owns no descriptor, thread or real timer; the
// control program serves these on its loop, a test serves them on a manual clock.

#include <cstdint>
#include <span>
#include <string_view>

namespace pabxlink {

enum LinkTimerId : std::uint32_t {
    kServiceRequestTimer = 0x1001,
    kT1 = 0x1200,
    kT3 = 0x1203,
    kReleaseDelayTimer = 0x1204,  // the pause between answering U-DISC and the release
    kDsrCheckTimer = 0x1205,      // the settling time between raising DTR and looking at DSR
};

class LinkHost {
public:
    virtual ~LinkHost() = default;
    // SendV24: true when the bytes were written.
    virtual bool writeLine(std::span<const std::uint8_t> bytes) = 0;
    // InitV24 with the rate text as found in the answer line.
    virtual bool setLineRate(std::string_view rateText) = 0;
    virtual void closePort() = 0;
    // One-shot timers; starting a running one restarts it. False when none can be had.
    virtual bool startTimer(std::uint32_t id, int intervalMs) = 0;
    virtual void stopTimer(std::uint32_t id) = 0;
    // False for an expiry that a restart or stop overtook on its way to the core.
    virtual bool timerExpired(std::uint32_t id) { (void)id; return true; }
    // The program ends with this code; the core has reported what it must before.
    virtual void endProgram(int exitCode) = 0;
};

} // namespace pabxlink
