#pragma once
// The trace log of the configuration, call-charge and download programs.
//
// Tracing is switched on by a marker file "##Trace.###" (matched exactly, case
// included) in the working directory. The first write of the process looks for it
// once; without it nothing is ever written, even if the marker appears later. With
// it the log "S%02d%02d%02d-%02d%02d%02d.Lg" (year modulo 100, month, day, hour,
// minute, second in UTC at that first write, e.g. "S971030-235555.Lg") is created in the working directory and every text goes to it
// unbuffered, one write call each, exactly as passed.
//
// The log is created with mode 0600 (frames dumped into it may be private), never
// through a symbolic link, and is not inherited by programs we start. It is locked
// before it is emptied: a second process starting in the same second finds the lock,
// leaves the first one's live log alone and traces nothing.
//
// A trace line is: LogTimeStamp(), the class tag, ": ", the text, "\r\n"; TraceLine
// writes such a line in one go.

#include <string_view>

namespace platform {
class Clock;
}

// Appends a NUL-terminated text. Returns non-zero when written, 0 when tracing is off
// or the write failed. No failure reaches the caller in any other way.
int LogString(const char *text);

// Writes the UTC time as "[%02d:%02d:%02d.%03d] " (hour, minute, second, millisecond).
int LogTimeStamp();

// Writes "{ ", two lower-case hex digits and a blank for each of the first
// min(count, limit) bytes, and "}". A count of 0 or less gives "{ }".
int LogHex(const void *data, int count);

// The most bytes LogHex dumps: 128 unless a program sets its own (the call-charge
// program uses 64). Values below 0 count as 0.
void SetLogHexLimit(int limit);

// One whole trace line: time stamp, tag, ": ", text, "\r\n".
void TraceLine(const char *tag, std::string_view text);

namespace tracelog {

// The clock that stamps lines and names the log; nullptr restores the system clock.
// The clock must outlive its use.
void setClock(const platform::Clock *clock);

// Forgets the once-per-process decision and closes the log, so that a test can run
// the first write again.
void resetForTest();

} // namespace tracelog
