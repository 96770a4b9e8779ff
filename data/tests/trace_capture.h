#pragma once
// Collects the data model's trace lines as "tag: text" while it lives.

#include <string>
#include <vector>

#include "data/trace.h"

class TraceCapture {
public:
    TraceCapture();
    const std::vector<std::string> &lines() const { return m_lines; }
    // Lines under the tag, without the tag.
    std::vector<std::string> texts(const std::string &tag) const;
    void clear() { m_lines.clear(); }

private:
    std::vector<std::string> m_lines;
    data::TraceObserver m_observer;
};
