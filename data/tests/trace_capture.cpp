/*
 * The observer callback appends each line to one list, which texts() filters by prefix.
 */
#include "trace_capture.h"

TraceCapture::TraceCapture()
    : m_observer([this](std::string_view tag, std::string_view text) {
          m_lines.push_back(std::string(tag) + ": " + std::string(text));
      })
{
}

std::vector<std::string> TraceCapture::texts(const std::string &tag) const
{
    std::vector<std::string> out;
    // The colon keeps tag "App" from matching lines of "AppX".
    const std::string prefix = tag + ": ";
    for (const auto &l : m_lines)
        if (l.rfind(prefix, 0) == 0)
            out.push_back(l.substr(prefix.size()));
    return out;
}
