#include "lcr/core/lcr_trace.h"

#include <mutex>
#include <utility>

namespace lcr {

namespace {

std::mutex &SinkLock() {
    static std::mutex lock;
    return lock;
}

TraceSink &Sink() {
    static TraceSink sink;
    return sink;
}

} // namespace

void Trace(int level, std::string_view text) {
    std::lock_guard guard(SinkLock());
    if (Sink())
        Sink()(level, text);
}

TraceSink SetTraceSink(TraceSink sink) {
    std::lock_guard guard(SinkLock());
    return std::exchange(Sink(), std::move(sink));
}

} // namespace lcr
