#pragma once
// An invariant of a fuzz target: when it does not hold the run aborts with the line, so
// the fuzzer keeps the input and a plain run fails.

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                                                 \
    do {                                                                                                      \
        if (!(condition)) {                                                                                   \
            std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #condition);           \
            std::abort();                                                                                     \
        }                                                                                                     \
    } while (0)
