// Asset lookup by name in a large bundle: the name index against a plain scan of the entry names.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <string>

#include "RatioReporter.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/AssetName.h"
#include "platform/assets/BundleArchiveWriter.h"
#include "platform/assets/TextAsset.h"
#include "platform/base/Log.h"

using namespace slg::platform;

namespace {
// Measures what a bundle's name lookup gains over comparing names one by one. Both benchmarks draw
// the same sequence of names and query the same in-memory bundle, which is built on first use. The
// local reporter collects their times and prints scan time divided by indexed time after the
// table.
constexpr int kEntries = 2000;

AssetBundle& Bundle() {
    static AssetRef<AssetBundle> bundle = [] {
        BundleArchiveWriter writer;
        for (int i = 0; i < kEntries; ++i) {
            // Entries have a capital and an extension, while lookups ask for "panel_N", so a hit
            // has to ignore case and match without ".prefab".
            writer.Add("Panel_" + std::to_string(i) + ".prefab", std::vector<uint8_t>{'{', '}'});
        }
        return AssetBundle::LoadFromMemory(writer.Build(), "bench_pf");
    }();
    return *bundle;
}

// 7919 shares no factor with 2000, so 2000 successive values of i visit each entry once in
// scattered order: 0, 1919, 1838 and so on.
std::string NameOf(int64_t i) {
    return "panel_" + std::to_string((i * 7919) % kEntries);
}

// The reference: what a lookup costs without the index, a case-insensitive pass over every entry.
std::string ScanForEntry(const std::vector<std::string>& entries, const std::string& name) {
    // The first match ends the pass, so the cost grows with the entry's position in the list.
    for (const auto& entry : entries) {
        if (AssetName::EqualsIgnoreCase(entry, name) ||
            AssetName::EqualsIgnoreCase(AssetName::Stem(entry), name)) {
            return entry;
        }
    }
    return {};
}

void BM_IndexedLookup(benchmark::State& state) {
    AssetBundle& bundle = Bundle();
    int64_t i = 0;
    // Building the name is timed here and in the scan alike, so it adds equally to both figures.
    for (auto _ : state) benchmark::DoNotOptimize(bundle.Contains(NameOf(i++)));
}
BENCHMARK(BM_IndexedLookup);

void BM_ScanReference(benchmark::State& state) {
    // Fetched before the loop, so listing the names is not counted as scan time.
    const auto entries = Bundle().GetAllAssetNames();
    int64_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(ScanForEntry(entries, NameOf(i++)));
}
BENCHMARK(BM_ScanReference);

// Prints the reference's time over the indexed one after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        // Filtering out the indexed benchmark leaves no divisor, so no ratio is printed. Otherwise
        // 50000 against 100 prints 500.0x, and higher favours the index.
        if (times_.contains("BM_IndexedLookup") && times_["BM_IndexedLookup"] > 0) {
            std::printf("ratio scan/indexed over %d entries: %.1fx\n", kEntries,
                        times_["BM_ScanReference"] / times_["BM_IndexedLookup"]);
        }
    }

  private:
    std::map<std::string, double> times_;
};
}  // namespace

int main(int argc, char** argv) {
    slg::bench::RegisterBenchClasses();
    Log::SetConsole(false);
    // Reads the --benchmark_ flags, so it has to come before the run that obeys them.
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
