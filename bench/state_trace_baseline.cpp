// The baseline of the trace benchmark, in a file of its own so that the compiler
// cannot see that it does nothing.
#include <cstdarg>

__attribute__((noinline)) void EmptyTraceCall(unsigned level, const char *format, ...)
{
    asm volatile("" : : "r"(level), "r"(format) : "memory");
}
