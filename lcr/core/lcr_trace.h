#pragma once
// Tarifload's trace lines: "Class::Function" on entry (level 1), details at
// level 2, dumps at level 6. Every line of the LCR code goes through Trace, the
// one place that hands it to the State Viewer trace library.

#include <functional>
#include <string_view>

namespace lcr {

void Trace(int level, std::string_view text);

// Where the lines go; nothing until a sink is set. Returns the previous sink.
using TraceSink = std::function<void(int level, std::string_view text)>;
TraceSink SetTraceSink(TraceSink sink);

} // namespace lcr
