#pragma once
// The state-viewer trace library that Pabxsvc, Remotesvc, Isdnport and Tarifload
// each carry. Lines go to the State Viewer when one ran at the first trace call
// (through the area "mhMapFile" and "StateViewer notification"), else to standard
// error, and, when "Write log file" is set, also to "StatView.log".
//
// Each deliverable keeps one tracer of its own, made from its traits:
//
//   statview::StateTracer &Trace() { static statview::StateTracer t(statview::IsdnportTraits()); return t; }
//   Trace().StateTrace(1, "Alert[PLCI 0x%8.8X]", plci);        // "Isdnport: Alert[PLCI 0x00000101]"
//   Trace().StateTraceHex(5, "PI-TPDU: ", bytes, 4);
//
// The level travels with each call rather than in a variable set just before it,
// so two threads cannot change each other's level. The settings of "Debug" are
// read once, at the first call; a call above the configured level returns after one
// comparison. Outside data goes in through "%s" only; never pass a user name or a
// password.

#include "platform/clock.h"
#include "platform/message.h"
#include "platform/process_mutex.h"
#include "remote/statview/shared_mem.h"
#include "remote/statview/trace_line.h"
#include "remote/statview/trace_log_file.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace ui {
class Prompter;
}

namespace statview {

// The values of the section "Debug"; missing values read as 0.
struct TraceSettings {
    std::uint32_t level = 0;
    std::uint32_t timeStamp = 0;
    std::uint32_t writeLogFile = 0;
};

// What tells one deliverable's copy of the library from another's.
struct ModuleTraits {
    LineStyle style;
    std::function<TraceSettings()> readSettings;
    bool emptyAreaOnOpen = true; // Pabxsvc leaves the viewer's text as it finds it
};

ModuleTraits PabxsvcTraits();
ModuleTraits RemotesvcTraits();
ModuleTraits IsdnportTraits();
// Tarifload's program key is its application name ("Tarifdesk PABX", ...).
ModuleTraits TarifloadTraits(const std::string &applicationName);

class StateTracer {
public:
    explicit StateTracer(ModuleTraits traits, const platform::Clock &clock = platform::SystemClock::instance());
    ~StateTracer();
    StateTracer(const StateTracer &) = delete;
    StateTracer &operator=(const StateTracer &) = delete;

    void StateTrace(unsigned level, const char *format, ...) __attribute__((format(printf, 3, 4)));
    // text and the bytes as "%02X" pairs separated by blanks, written as plain text.
    void StateTraceHex(unsigned level, const char *text, const std::uint8_t *bytes, std::size_t count);

    // Where the message box of a failed area goes (standard error when none).
    void SetPrompter(ui::Prompter *prompter);

    // Lines the viewer's area had no room for (they still went to the log file).
    std::uint64_t LinesWithoutRoom() const;
    // The configured level; kNotSetUp until the first call.
    static constexpr std::uint32_t kNotSetUp = 0xFFFF;
    std::uint32_t ConfiguredLevel() const { return m_configuredLevel.load(std::memory_order_relaxed); }

private:
    void setUp();
    void write(unsigned level, std::string_view text);
    bool deliverToViewer(std::string_view line);
    bool openViewer(platform::Handle viewer);

    ModuleTraits m_traits;
    const platform::Clock &m_clock;
    std::atomic<std::uint32_t> m_configuredLevel{kNotSetUp};
    std::recursive_mutex m_lock; // a handler run while we wait for the viewer may trace
    bool m_timeStamp = false;
    platform::Handle m_viewer = 0;
    platform::Handle m_silentViewer = 0; // a viewer that did not answer: not used again
    CSharedMem m_area;
    platform::NamedMutex m_viewerMutex;
    TraceLogFile m_log;
    std::uint64_t m_linesWithoutRoom = 0;
};

} // namespace statview
