// RatioReporter: console output plus, at the end, each benchmark's time against its reference twin.
// Two pairings are understood: BM_X with BM_XReference (same arguments), and "<group>/ours" with
// "<group>/reference" (same arguments). The ratio is ours / reference (below 1: faster), of the medians
// when the benchmarks are repeated.
// SLG_BENCH_MAIN() and RunWithRatios run with it.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "shell/ShellRegistration.h"

namespace slg::bench {

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            if (run.error_occurred) continue;
            // With --benchmark_repetitions the median stands for the benchmark (its aggregate comes
            // after the single runs and replaces them); a single repetition is its own figure.
            if (run.run_type == Run::RT_Iteration) {
                times_[run.run_name.str()] = run.GetAdjustedRealTime();
            } else if (run.aggregate_name == "median") {
                times_[run.run_name.str()] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nratio ours / reference (lower is better):\n");
        for (const auto& [name, time] : times_) {
            if (auto at = name.find("/ours"); at != std::string::npos) {
                const std::string reference = name.substr(0, at) + "/reference" + name.substr(at + 5);
                auto it = times_.find(reference);
                if (it == times_.end() || it->second <= 0.0) continue;
                std::printf("  %-48s %8.2f\n", name.substr(0, at).append(name.substr(at + 5)).c_str(),
                            time / it->second);
                continue;
            }
            const auto slash = name.find('/');
            const std::string base = name.substr(0, slash);
            const std::string args = slash == std::string::npos ? "" : name.substr(slash);
            auto reference = times_.find(base + "Reference" + args);
            if (reference == times_.end() || reference->second <= 0) continue;
            std::printf("  %-48s %8.2f\n", name.c_str(), time / reference->second);
        }
    }

  private:
    std::map<std::string, double> times_;
};

// Classes a benchmark file defines for itself register from that file; RunWithRatios runs them after
// the process's own registration list, as the player does before its first scene.
inline std::vector<void (*)()>& BenchClassRegistrations() {
    static std::vector<void (*)()> registrations;
    return registrations;
}
struct BenchClassRegistration {
    explicit BenchClassRegistration(void (*registration)()) {
        BenchClassRegistrations().push_back(registration);
    }
};

// The process's registration list, then the benchmark files' own classes; once.
inline void RegisterBenchClasses() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterShell();
    for (auto registration : BenchClassRegistrations()) registration();
}

inline int RunWithRatios(int argc, char** argv) {
    RegisterBenchClasses();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace slg::bench

#define SLG_BENCH_MAIN()                              \
    int main(int argc, char** argv) {                 \
        return slg::bench::RunWithRatios(argc, argv); \
    }
