// RatioReporter: console output plus, at the end, each benchmark's time against its plain reference.
// Two pairings are understood: "BM_X" with "BM_XReference" (same arguments), and "<group>/ours" with
// "<group>/reference". The ratio is ours / reference (below 1: faster than the reference).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <optional>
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
        std::printf("\nratio ours / reference (lower is better):\n");
        for (const auto& [name, ours] : times_) {
            auto pair = ReferenceOf(name);
            if (!pair) continue;
            auto it = times_.find(pair->reference);
            if (it == times_.end() || it->second <= 0.0) continue;
            std::printf("  %-48s %8.2f\n", pair->label.c_str(), ours / it->second);
        }
    }

private:
    struct Pair {
        std::string reference;
        std::string label;
    };

    static std::optional<Pair> ReferenceOf(const std::string& name) {
        if (auto at = name.find("/ours"); at != std::string::npos) {
            std::string rest = name.substr(at + 5);
            return Pair{name.substr(0, at) + "/reference" + rest, name.substr(0, at) + rest};
        }
        auto slash = name.find('/');
        std::string base = name.substr(0, slash);
        if (base.ends_with("Reference")) return std::nullopt;
        std::string args = slash == std::string::npos ? "" : name.substr(slash);
        return Pair{base + "Reference" + args, name};
    }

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
