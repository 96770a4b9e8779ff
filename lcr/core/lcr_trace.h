#pragma once
// Tarifload's trace lines: "Class::Function" on entry (level 1), details at
// level 2, dumps at level 6. Every line of the LCR code goes through Trace to
// Tarifload's copy of the State Viewer trace library.

#include <functional>
#include <string>
#include <string_view>

namespace lcr {

void Trace(int level, std::string_view text);

// The program's name picks the settings key whose "Debug" section the library
// reads ("Tarifload" until the program says otherwise). Only the first call that
// comes before any line counts.
void SetTraceApplicationName(const std::string &applicationName);

// Tests catch the lines here in place of the library; an empty sink gives them
// back. Returns the previous sink.
using TraceSink = std::function<void(int level, std::string_view text)>;
TraceSink SetTraceSink(TraceSink sink);

} // namespace lcr
