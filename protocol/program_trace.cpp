#include "protocol/layer_trace.h"

#include "data/tracelog/tracelog.h"

#include <string>

namespace protocol {

namespace {

// The program's trace log: one line per call, composed as the trace log's convention says.
class TraceLogSink final : public LayerTrace {
public:
    void Line(std::string_view tag, std::string_view text) override { TraceLine(std::string(tag).c_str(), text); }

protected:
    void WriteHex(std::string_view tag, std::string_view text, std::span<const std::uint8_t> bytes) override
    {
        if (LogTimeStamp() == 0)
            return; // tracing is off
        LogString(std::string(tag).c_str());
        LogString(": ");
        LogString(std::string(text).c_str());
        LogHex(bytes.data(), static_cast<int>(bytes.size()));
        LogString("\r\n");
    }
};

} // namespace

LayerTrace &ProgramTrace()
{
    static TraceLogSink sink;
    return sink;
}

} // namespace protocol
