// RatioReporter: console output plus, for every benchmark pair "<group>/ours" and "<group>/reference"
// (same arguments), the ratio ours / reference of their real times. SLG_BENCH_MAIN() runs with it.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace slg::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nratio ours / reference (lower is better):\n");
        for (const auto& [name, ours] : times_) {
            auto at = name.find("/ours");
            if (at == std::string::npos) continue;
            std::string reference = name.substr(0, at) + "/reference" + name.substr(at + 5);
            auto it = times_.find(reference);
            if (it == times_.end() || it->second <= 0.0) continue;
            std::printf("  %-48s %8.2f\n", name.substr(0, at).append(name.substr(at + 5)).c_str(), ours / it->second);
        }
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace slg::bench

#define SLG_BENCH_MAIN()                                   \
    int main(int argc, char** argv) {                      \
        benchmark::Initialize(&argc, argv);                \
        slg::bench::RatioReporter reporter;                \
        benchmark::RunSpecifiedBenchmarks(&reporter);      \
        benchmark::Shutdown();                             \
        return 0;                                          \
    }
