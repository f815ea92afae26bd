#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <initializer_list>

#include <QtGlobal>

namespace ombrelta::bench {

// With OMBRELTA_BENCH_SMOKE set in the environment (the test command sets it) every benchmark
// runs once, at its smallest size, one iteration: a benchmark that stops fails the tests, and
// the full runs stay for the benchmarks run by hand.
inline bool SmokeRun()
{
    static const bool smoke = qEnvironmentVariableIsSet("OMBRELTA_BENCH_SMOKE");
    return smoke;
}

// The sizes a benchmark runs at, and how long it is to run at each (seconds; 0 for the
// library's default), or the smallest size once in a smoke run.
inline void Sized(benchmark::internal::Benchmark* b, std::initializer_list<std::int64_t> sizes, double minTime = 0,
                  double warmUp = 0)
{
    if (SmokeRun()) {
        if (sizes.size() > 0)
            b->Arg(*sizes.begin());
        b->Iterations(1);
        return;
    }
    for (std::int64_t size : sizes)
        b->Arg(size);
    if (minTime > 0)
        b->MinTime(minTime);
    if (warmUp > 0)
        b->MinWarmUpTime(warmUp);
}

// The same, each size run once: a chain of steps whose figures stand in one table of one run.
inline void SizedOnce(benchmark::internal::Benchmark* b, std::initializer_list<std::int64_t> sizes)
{
    Sized(b, sizes);
    if (!SmokeRun())
        b->Iterations(1);
}

// A bench that lays out pages or shows a view needs a window system: none is shown.
inline void UseOffscreenWindows()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The exit status of a bench program: 1 once a benchmark stopped with an error.
inline int& BenchExitCode()
{
    static int code = 0;
    return code;
}

}  // namespace ombrelta::bench
