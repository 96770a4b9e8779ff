#pragma once
// What the LCR fuzz targets share: an invariant check that aborts, so both
// libFuzzer and the replay driver report it, and a document without a frame.

#include <cstdio>
#include <cstdlib>

#include "lcr/core/lcr_trace.h"

namespace lcr::fuzz {

#define LCR_FUZZ_CHECK(condition)                                                         \
    do {                                                                                  \
        if (!(condition)) {                                                               \
            std::fprintf(stderr, "invariant failed: %s (%s:%d)\n", #condition, __FILE__, \
                         __LINE__);                                                       \
            std::abort();                                                                 \
        }                                                                                 \
    } while (0)

// Trace lines cost nothing while fuzzing.
inline void Quiet() {
    static const bool once = (SetTraceSink([](int, std::string_view) {}), true);
    (void)once;
}

} // namespace lcr::fuzz
