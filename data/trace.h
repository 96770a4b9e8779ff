#pragma once
// One trace line of the data model: time stamp, class tag, ": ", text, CR LF, written
// through the program's trace log (switched on by its marker file). Every class of the
// data model traces through here, so a test can watch the lines with TraceObserver
// without a marker file or a log on disk.

#include <functional>
#include <string_view>

namespace data {

// Writes one framed line under `tag` ("CData_Types", "CData_FileExRam", "App", ...).
void Trace(const char *tag, std::string_view text);

// While one exists, every line traced in this process is also handed to it (tests).
class TraceObserver {
public:
    using Sink = std::function<void(std::string_view tag, std::string_view text)>;
    explicit TraceObserver(Sink sink);
    ~TraceObserver();
    TraceObserver(const TraceObserver &) = delete;
    TraceObserver &operator=(const TraceObserver &) = delete;

private:
    Sink m_sink;
    TraceObserver *m_previous;
    friend void Trace(const char *, std::string_view);
};

} // namespace data
