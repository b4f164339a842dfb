#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// The console table, then ratios of benchmark times printed after it. Each benchmark's time is its
// best single run (the least disturbed by other work on the machine; --benchmark_repetitions
// takes several) or, when only aggregates are reported (--benchmark_report_aggregates_only), its
// median.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const std::string name = run.run_name.str();
            const double t = run.GetAdjustedRealTime();
            if (run.run_type == Run::RT_Iteration) {
                const auto it = best_.find(name);
                if (it == best_.end() || t < it->second) best_[name] = t;
            } else if (run.aggregate_name == "median") {
                medians_[name] = t;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints "label  slow/fast x  (note)" when both were run.
    void Ratio(const char* label, const char* slow, const char* fast, const char* note) const {
        double s = 0, f = 0;
        if (!Time(slow, s) || !Time(fast, f) || f <= 0) return;
        std::printf("  %-60s %6.2fx  (%s)\n", label, s / f, note);
    }

private:
    bool Time(const std::string& name, double& t) const {
        const auto best = best_.find(name);
        if (best != best_.end()) {
            t = best->second;
            return true;
        }
        const auto median = medians_.find(name);
        if (median != medians_.end()) {
            t = median->second;
            return true;
        }
        return false;
    }

    std::map<std::string, double> best_;
    std::map<std::string, double> medians_;
};

// The main of a benchmark program that prints ratios after its table; `ratios` prints them
// through the reporter's Ratio.
template <class Ratios>
int RunWithRatios(int argc, char** argv, Ratios ratios) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("ratios (time of the first over the second):\n");
    ratios(static_cast<const RatioReporter&>(reporter));
    benchmark::Shutdown();
    return 0;
}
