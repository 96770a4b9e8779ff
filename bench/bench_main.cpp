/*
 * Runs the registered benchmarks, swapping each --short argument for a minimum time of 0.01 before
 * the benchmark library parses the command line.
 */
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
    // A writable array, because the argument list holds char * and not const char *.
    static char shortRun[] = "--benchmark_min_time=0.01";
    std::vector<char *> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--short") == 0)
            args.push_back(shortRun);
        else
            args.push_back(argv[i]);
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
