#pragma once
// The area a tracing process shares with the State Viewer: "mhMapFile", 4096 bytes
// holding one zero-terminated text of the lines the viewer has not taken yet.
//
// Tracing processes and the viewer meet under the robust mutex kViewerMutexName: a
// tracing process holds it from its append until the viewer has answered the
// notification (the viewer's handler runs inside that hold); the viewer takes it
// whenever it touches the area otherwise.

#include <cstddef>
#include <string>
#include <string_view>

namespace statview {

inline constexpr const char *kViewerTitle = "State Viewer";
inline constexpr const char *kViewerNotificationName = "StateViewer notification";
inline constexpr const char *kViewerMutexName = "mxStateViewer";
inline constexpr std::size_t kViewerAreaSize = 4096;
// A tracing process waits this long for the mutex and for the viewer's answer.
inline constexpr int kViewerWaitMs = 250;

// Appends line to the area's text; false (area unchanged) when the text, the line
// and the zero would not fit. An area without a zero counts as empty.
bool AppendToArea(char *area, std::size_t size, std::string_view line);
// The area's text; the area is empty afterwards.
std::string TakeFromArea(char *area, std::size_t size);

} // namespace statview
