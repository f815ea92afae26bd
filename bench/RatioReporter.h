#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include "BenchRun.h"

namespace ombrelta::bench {

// Shows the usual table and keeps each run's time, to print the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Result {
        double milliseconds = 0;
        double items = 0;
        benchmark::UserCounters counters;

        // A counter the benchmark set; 0 when it set none of that name.
        double counter(const char* name) const
        {
            const auto it = counters.find(name);
            return it == counters.end() ? 0.0 : double(it->second);
        }
    };

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // With repetitions the mean stands for the size, otherwise the one run.
            const bool mean = run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean";
            if (run.error_occurred)
                BenchExitCode() = 1;
            if (run.error_occurred || (run.run_type == Run::RT_Aggregate && !mean))
                continue;
            const QStringList parts = QString::fromStdString(run.benchmark_name()).split(QLatin1Char('/'));
            if (parts.size() < 2)
                continue;
            Result& result = results[parts[0]][parts[1].toInt()];
            result.milliseconds = run.GetAdjustedRealTime();
            result.counters = run.counters;
            result.items = result.counter("items");
        }
    }

    using Results = std::map<QString, std::map<int, Result>>;
    Results results;

    // Runs the benchmarks the command line selects, showing the usual table; their results by
    // benchmark name and size.
    static Results RunAll(int* argc, char** argv)
    {
        benchmark::Initialize(argc, argv);
        RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        return std::move(reporter.results);
    }
};

}  // namespace ombrelta::bench
