/*
 * Hands each line first to the newest observer, then to the trace log. Observers form a chain, so
 * destroy them in reverse order of creation.
 */
#include "data/trace.h"

#include "data/tracelog/tracelog.h"

namespace data {

namespace {
TraceObserver *g_observer = nullptr;
}

TraceObserver::TraceObserver(Sink sink) : m_sink(std::move(sink)), m_previous(g_observer)
{
    g_observer = this;
}

TraceObserver::~TraceObserver()
{
    g_observer = m_previous;
}

void Trace(const char *tag, std::string_view text)
{
    if (g_observer)
        g_observer->m_sink(tag, text);
    TraceLine(tag, text);
}

} // namespace data
