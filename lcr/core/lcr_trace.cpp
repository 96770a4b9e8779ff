#include "lcr/core/lcr_trace.h"

#include <memory>
#include <mutex>
#include <utility>

#include "remote/statview/state_trace.h"

namespace lcr {

namespace {

struct TraceState {
    std::mutex lock;
    TraceSink sink;
    std::string applicationName = "Tarifload";
    std::unique_ptr<statview::StateTracer> tracer;
};

TraceState &State() {
    static TraceState state;
    return state;
}

} // namespace

void Trace(int level, std::string_view text) {
    TraceState &state = State();
    std::unique_lock guard(state.lock);
    if (state.sink) {
        state.sink(level, text);
        return;
    }
    if (!state.tracer)
        state.tracer = std::make_unique<statview::StateTracer>(statview::TarifloadTraits(state.applicationName));
    statview::StateTracer &tracer = *state.tracer;
    guard.unlock();
    const std::string line(text);
    tracer.StateTrace(unsigned(level), "%s", line.c_str());
}

void SetTraceApplicationName(const std::string &applicationName) {
    TraceState &state = State();
    std::lock_guard guard(state.lock);
    if (!state.tracer)
        state.applicationName = applicationName;
}

TraceSink SetTraceSink(TraceSink sink) {
    TraceState &state = State();
    std::lock_guard guard(state.lock);
    return std::exchange(state.sink, std::move(sink));
}

} // namespace lcr
