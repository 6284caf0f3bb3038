// Taking in a server manifest and computing the download plan, against a plain reference built from
// std::istringstream, std::map and a key list.
#include "RatioReporter.h"

#include "hotupdate/ABUpdaterBase.h"
#include "platform/base/Application.h"
#include "platform/base/Log.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

namespace {

// Each line is a name, a digest and a size joined by '='. The digest is four eight-digit hex
// groups, the second being i * 7, plus 1 where i is a multiple of changedEvery. Entry 10 thus has
// 0x46 in the local text (1 << 30) and 0x47 in the server text (10). Entry 0 is raised in both and
// matches, so 500 entries give 49 differences.
std::string Manifest(int entries, int changedEvery) {
    std::string text;
    for (int i = 0; i < entries; ++i) {
        char digest[33];
        std::snprintf(digest, sizeof digest, "%08x%08x%08x%08x", i, i * 7 + (i % changedEvery == 0 ? 1 : 0), i, i);
        text += "bundle_" + std::to_string(i) + "=" + digest + "=" + std::to_string(1000 + i) + "\r\n";
    }
    return text;
}

struct Plain {
    std::map<std::string, std::pair<std::string, int>> byName;
    // Names in the order first seen, which the map loses because it sorts by name.
    std::vector<std::string> order;
};

Plain ReferenceParse(const std::string& text) {
    Plain plain;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> fields;
        std::istringstream fieldsIn(line);
        for (std::string field; std::getline(fieldsIn, field, '=');) fields.push_back(field);
        if (fields.size() != 3) continue;
        // This test must come before the assignment below, which inserts the name. A repeated name
        // keeps its first place in the order but takes the later digest and size.
        if (!plain.byName.contains(fields[0])) plain.order.push_back(fields[0]);
        plain.byName[fields[0]] = {fields[1], std::stoi(fields[2])};
    }
    return plain;
}

std::vector<std::string> ReferencePlan(const Plain& local, const Plain& server) {
    std::vector<std::string> plan;
    for (const auto& name : server.order) {
        auto installed = local.byName.find(name);
        // Only the digest decides: a differing size alone plans nothing, and names found only in
        // the local list are never visited.
        if (installed != local.byName.end() && installed->second.first == server.byName.at(name).first) continue;
        plan.push_back(name);
    }
    return plan;
}

void BM_ManifestPlan(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    const std::string local = Manifest(entries, 1 << 30);
    const std::string server = Manifest(entries, 10);
    for (auto _ : state) {
        // A new updater for each iteration starts with empty lists, so its construction and
        // destruction are part of the measured time.
        slg::ABUpdaterBase updater;
        slg::ABUpdaterBase::LoadMd5List(updater.dicLocalList, local);
        slg::ABUpdaterBase::LoadMd5List(updater.dicServerList, server);
        updater.dealHotResInfo();
        benchmark::DoNotOptimize(updater.toUpdateKeys.size());
    }
}

void BM_ManifestPlanReference(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    const std::string local = Manifest(entries, 1 << 30);
    const std::string server = Manifest(entries, 10);
    for (auto _ : state) {
        auto plan = ReferencePlan(ReferenceParse(local), ReferenceParse(server));
        benchmark::DoNotOptimize(plan.size());
    }
}

BENCHMARK(BM_ManifestPlan)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ManifestPlanReference)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    slg::bench::RegisterBenchClasses();
    namespace fs = std::filesystem;
    std::string folder = (fs::temp_directory_path() / "slg-bench-XXXXXX").string();
    // mkdtemp rewrites the X characters in place, so from here on folder holds the real directory
    // name.
    if (::mkdtemp(folder.data()) == nullptr) return 1;
    fs::create_directories(fs::path(folder) / "temp");
    slg::platform::Application::SetPersistentDataPath(folder);
    slg::platform::Log::SetConsole(false);
    int result = slg::bench::RunWithRatios(argc, argv);
    fs::remove_all(folder);
    return result;
}
