#pragma once
// The link trace "vemu2.log": one text file in the suite's machine folder that the
// control program and both link libraries append to. The link never creates it; an
// installer or a technician does, to switch tracing on.

#include <cstdarg>
#include <string>

#include "platform/clock.h"

namespace pabxlink {

enum LinkTraceLevel : unsigned {
    kTraceError = 1,
    kTraceCheck = 2,  // frame check failures
    kTraceEvent = 4,  // protocol events and interface calls
    kTraceDetail = 8,
};

// The mask a module takes when the file exists at its start. 0x10 selects no level,
// so details (8) are never written.
constexpr unsigned kLinkTraceMaskOn = 0x17;

std::string LinkTracePath();

class LinkTraceLog {
public:
    LinkTraceLog(std::string path, std::string programName, const platform::Clock &clock);

    // Takes the mask from whether the file exists now.
    unsigned init();
    unsigned mask() const { return m_mask; }
    void setMask(unsigned mask) { m_mask = mask; }

    void write(unsigned level, const char *format, ...) __attribute__((format(printf, 3, 4)));
    // For a module that keeps its mask elsewhere (the interface library's shared section).
    void vwriteMasked(unsigned mask, unsigned level, const char *format, va_list args) const;

private:
    std::string m_path;
    std::string m_program;
    const platform::Clock &m_clock;
    unsigned m_mask = 0;
};

// The running program's name without folder and extension, as trace lines carry it.
std::string RunningProgramName();

// The process's own log, on the system clock.
LinkTraceLog &ProcessLinkTrace();
void InitLinkTrace();
void LinkTrace(unsigned level, const char *format, ...) __attribute__((format(printf, 2, 3)));

} // namespace pabxlink
