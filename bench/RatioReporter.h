// RatioReporter: console output plus, at the end, each benchmark's time against its "Reference" twin.
// A benchmark named BM_X is paired with BM_XReference; the ratio is X / reference (below 1: faster).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace slg::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                times_[run.benchmark_name()] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& [name, time] : times_) {
            auto slash = name.find('/');
            std::string base = name.substr(0, slash);
            std::string args = slash == std::string::npos ? "" : name.substr(slash);
            auto reference = times_.find(base + "Reference" + args);
            if (reference == times_.end() || reference->second <= 0) continue;
            std::printf("ratio %-40s %.2f (against the plain reference)\n", name.c_str(), time / reference->second);
        }
    }

private:
    std::map<std::string, double> times_;
};

inline int RunWithRatios(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace slg::bench
