// RatioReporter: console output plus, at the end, each benchmark's time against its plain reference.
// Two pairings are understood: BM_X with its twin BM_XReference (same arguments), and
// "<group>/ours" with "<group>/reference" (same arguments). The ratio is ours / reference (below 1:
// faster). RunWithRatios(argc, argv) or SLG_BENCH_MAIN() runs a program with it.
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
            // BM_X against BM_XReference.
            auto slash = name.find('/');
            std::string base = name.substr(0, slash);
            std::string args = slash == std::string::npos ? "" : name.substr(slash);
            auto reference = times_.find(base + "Reference" + args);
            if (reference != times_.end() && reference->second > 0) {
                std::printf("ratio %-40s %.2f (against the plain reference)\n", name.c_str(), time / reference->second);
                continue;
            }
            // <group>/ours against <group>/reference.
            auto at = name.find("/ours");
            if (at == std::string::npos) continue;
            auto twin = times_.find(name.substr(0, at) + "/reference" + name.substr(at + 5));
            if (twin == times_.end() || twin->second <= 0.0) continue;
            std::printf("ratio %-40s %.2f (ours / reference)\n", name.substr(0, at).append(name.substr(at + 5)).c_str(),
                        time / twin->second);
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

#define SLG_BENCH_MAIN() \
    int main(int argc, char** argv) { return slg::bench::RunWithRatios(argc, argv); }
