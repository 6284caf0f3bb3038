// bench_hotupdate: a whole foreground hot update (version check, manifest, 200 bundles of 100 KiB and
// 4 large bundles streamed to disk with MD5 verification, final manifest, crash-safe apply) from the
// in-process local services on loopback, against the curl command-line tool fetching the same files
// one after another on one kept-alive connection into a folder. The argument is the size of the large
// bundles in MiB; the peak resident memory added during an update is reported beside the time, and
// stays flat when the large bundles grow, because bundles go to disk fragment by fragment.
#include "RatioReporter.h"

#include "devserver/DevServer.h"
#include "hotupdate/ABUpdater.h"
#include "luahost/NoticeMsg.h"
#include "platform/codec/Md5.h"
#include "platform/base/Application.h"
#include "platform/base/Log.h"
#include "platform/base/MainThreadQueue.h"
#include "startup/Para.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using slg::ABUpdater;
using slg::Para;
using slg::platform::Application;

constexpr int kSmallCount = 200;
constexpr size_t kSmallSize = 100 * 1024;
constexpr int kLargeCount = 4;

std::string RandomBytes(size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (auto& b : bytes) b = static_cast<char>(generator());
    return bytes;
}

// One served version per large-bundle size, each under its own mirror folder.
struct Setup {
    fs::path folder;
    std::unique_ptr<slg::devserver::DevServer> server;
    std::map<int, fs::path> curlConfigs;

    Setup() {
        folder = fs::temp_directory_path() / ("slg-bench-hotupdate-" + std::to_string(::getpid()));
        slg::platform::Log::SetConsole(false);
        for (int largeMiB : {16, 64}) Publish(largeMiB);
        slg::devserver::DevServerConfig config;
        config.root = folder / "root";
        config.port = 0;
        config.quiet = true;
        server = std::make_unique<slg::devserver::DevServer>(config);
        server->Start();
        for (int largeMiB : {16, 64}) WriteCurlConfig(largeMiB);
    }
    ~Setup() {
        server->Stop();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    static std::string BundleName(int i) { return "bundle" + std::to_string(i); }
    static int BundleCount() { return kSmallCount + kLargeCount; }
    fs::path Served(int largeMiB) const { return folder / "root" / std::to_string(largeMiB) / "StandaloneWindows"; }
    std::string BaseUrl(int largeMiB) const { return server->BaseUrl() + "/" + std::to_string(largeMiB) + "/"; }

    void Publish(int largeMiB) {
        fs::create_directories(Served(largeMiB));
        std::string manifest;
        for (int i = 0; i < BundleCount(); ++i) {
            const size_t size = i < kSmallCount ? kSmallSize : static_cast<size_t>(largeMiB) * 1024 * 1024;
            const std::string bytes = RandomBytes(size, 1000 + static_cast<unsigned>(i));
            std::ofstream(Served(largeMiB) / BundleName(i), std::ios::binary) << bytes;
            manifest += BundleName(i) + "=" + slg::platform::Md5::HexOf(bytes) + "=" + std::to_string(size) + "\r\n";
        }
        std::ofstream(Served(largeMiB) / "md5List.txt", std::ios::binary) << manifest;
        std::ofstream(Served(largeMiB) / "version.txt", std::ios::binary) << "1.0.0.2";
    }

    // The same requests in the same order, on one curl process so it keeps its connection alive.
    void WriteCurlConfig(int largeMiB) {
        fs::path config = folder / ("curl-" + std::to_string(largeMiB) + ".cfg");
        std::ofstream out(config);
        const std::string base = BaseUrl(largeMiB) + "StandaloneWindows/";
        auto fetch = [&](const std::string& name) {
            out << "url = \"" << base << name << "\"\noutput = \"" << (folder / "curl-out" / name).string() << "\"\n";
        };
        fetch("version.txt");
        fetch("md5List.txt");
        for (int i = 0; i < BundleCount(); ++i) fetch(BundleName(i));
        fetch("md5List.txt");
        curlConfigs[largeMiB] = config;
    }
};

Setup& Shared() {
    static Setup setup;
    return setup;
}

// Resident memory high-water mark since the last reset, in kB.
long ReadPeakRssKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return 0;
}
long ReadRssKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return 0;
}
void ResetPeakRss() { std::ofstream("/proc/self/clear_refs") << "5"; }

// A fresh device: nothing downloaded, the packaged version older than the offer.
fs::path FreshDevice(const fs::path& base) {
    std::error_code ignored;
    fs::remove_all(base, ignored);
    fs::create_directories(base / "packaged");
    std::ofstream(base / "packaged" / "version.txt") << "1.0.0.1";
    Application::SetPersistentDataPath((base / "data").string());
    Application::SetStreamingAssetsPath((base / "packaged").string());
    return base;
}

// The foreground updater with the player's acceptance of the prompt built in.
class AcceptingUpdater : public ABUpdater {
public:
    std::function<void()> onPrompt;
    void ShowUpdatePrompt(const std::string&, int, int64_t) override { onPrompt(); }
};

// The whole update, with frames run back to back (a player at --fps 0). Returns the frames it took.
int64_t RunUpdate(int largeMiB) {
    Para::UpdateUrl = Shared().BaseUrl(largeMiB);
    Para::UpdateUrl_B = Para::UpdateUrl;
    AcceptingUpdater updater;
    bool applied = false;
    updater.onPrompt = [&] { updater.StartDownload({}, [&] { applied = true; }); };
    updater.actDownLoadFailed = [] { throw std::runtime_error("hot update failed"); };
    updater.Init();
    updater.StartHotUpdate([](bool newer) {
        if (!newer) throw std::runtime_error("no update offered");
    });
    int64_t frames = 0;
    while (!applied) {
        slg::platform::MainThreadQueue::Main().Drain();
        updater.UpdateInfo();
        ++frames;
    }
    return frames;
}

void BM_HotUpdate(benchmark::State& state) {
    const int largeMiB = static_cast<int>(state.range(0));
    auto& setup = Shared();
    double peakAddedKb = 0;
    double frames = 0;
    int64_t iteration = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FreshDevice(setup.folder / "device");
        const long before = ReadRssKb();
        ResetPeakRss();
        state.ResumeTiming();
        frames += static_cast<double>(RunUpdate(largeMiB));
        state.PauseTiming();
        // The first update of the process also pays for first-use allocations (threads, TLS tables).
        if (iteration++ > 0 || state.max_iterations == 1) {
            peakAddedKb = std::max(peakAddedKb, static_cast<double>(ReadPeakRssKb() - before));
        }
        state.ResumeTiming();
    }
    state.counters["peak_rss_added_MiB"] = peakAddedKb / 1024.0;
    state.counters["frames"] = frames / static_cast<double>(state.iterations());
    state.SetBytesProcessed(state.iterations() *
                            (int64_t{kSmallCount} * kSmallSize + int64_t{kLargeCount} * largeMiB * 1024 * 1024));
}

void RunCurl(const std::string& config) {
    std::vector<std::string> args = {"curl", "--silent", "--fail", "--noproxy", "127.0.0.1", "--config", config};
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "curl", nullptr, nullptr, argv.data(), environ) != 0) {
        throw std::runtime_error("cannot start curl");
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("curl failed");
}

// What the engine does beyond fetching, done after curl: every bundle's MD5 read back from disk and
// every bundle flushed to disk, one after the other.
void VerifyAndFlush(const fs::path& folder) {
    for (int i = 0; i < Setup::BundleCount(); ++i) {
        const fs::path path = folder / Setup::BundleName(i);
        benchmark::DoNotOptimize(slg::platform::Md5::HexOfFile(path));
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ::fsync(fd);
        ::close(fd);
    }
}

template <bool kVerifyAndFlush>
void CurlFetch(benchmark::State& state) {
    const int largeMiB = static_cast<int>(state.range(0));
    auto& setup = Shared();
    const std::string config = setup.curlConfigs.at(largeMiB).string();
    for (auto _ : state) {
        state.PauseTiming();
        std::error_code ignored;
        fs::remove_all(setup.folder / "curl-out", ignored);
        fs::create_directories(setup.folder / "curl-out");
        state.ResumeTiming();
        RunCurl(config);
        if (kVerifyAndFlush) VerifyAndFlush(setup.folder / "curl-out");
    }
    state.SetBytesProcessed(state.iterations() *
                            (int64_t{kSmallCount} * kSmallSize + int64_t{kLargeCount} * largeMiB * 1024 * 1024));
}

// The reference: curl fetching the same files, one after another on one kept-alive connection.
void BM_HotUpdateReference(benchmark::State& state) { CurlFetch<false>(state); }
// Not paired: curl plus the verification and flushing the engine does, for telling the costs apart.
void BM_CurlThenVerifyAndFlush(benchmark::State& state) { CurlFetch<true>(state); }

BENCHMARK(BM_HotUpdate)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_HotUpdateReference)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CurlThenVerifyAndFlush)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return slg::bench::RunWithRatios(argc, argv); }
