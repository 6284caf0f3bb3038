// bench_http: HttpRequest against the curl command-line tool, both fetching the same files from the
// same in-process local services on loopback: one 64 MiB file (streamed in 10 KiB fragments, as the
// hot update fetches bundles) and 1000 files of 10 KiB one after another on a kept-alive connection.
// Reported: wall time of each and the ratio client / curl (below 1 means faster than curl).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>

#include <unistd.h>

#include "devserver/DevServer.h"
#include "platform/net/HttpRequest.h"
#include "platform/base/MainThreadQueue.h"

namespace {

using slg::platform::HttpRequest;
using slg::platform::MainThreadQueue;
using Clock = std::chrono::steady_clock;

// 64 * 1024 * 1024 is 67,108,864 bytes. At 10,240 bytes a fragment that is 6553 full fragments and
// a last one of 6,144, so the byte count in FetchWithClient also covers a partial tail.
constexpr std::size_t kBigSize = 64u * 1024 * 1024;
constexpr int kSmallCount = 1000;
constexpr std::size_t kSmallSize = 10 * 1024;

// Fills the file with seeded pseudo-random bytes, so a given seed gives the same contents on every
// run. The cast keeps the low 8 bits of the generator's 32-bit output.
void WriteFile(const std::filesystem::path& path, std::size_t size, unsigned seed) {
    std::filesystem::create_directories(path.parent_path());
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (auto& b : bytes) b = static_cast<char>(generator());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Pads the index to four digits, so 7 gives "f0007.bin". Setup uses it for the file names and the
// curl list, and the benchmark for its URLs, so the three cannot drift apart.
std::string SmallName(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "f%04d.bin", i);
    return name;
}

// The served folder and the services, made once for the whole program.
struct Setup {
    std::filesystem::path folder;
    std::unique_ptr<slg::devserver::DevServer> server;
    std::filesystem::path curlConfig;

    Setup() {
        // The process id in the name keeps two runs at the same time from writing into, or
        // deleting, each other's folder.
        folder = std::filesystem::temp_directory_path() / ("slg-bench-http-" + std::to_string(::getpid()));
        WriteFile(folder / "root/Android/big.bin", kBigSize, 1);
        for (int i = 0; i < kSmallCount; ++i)
            WriteFile(folder / "root/Android/small" / SmallName(i), kSmallSize, 100 + i);
        slg::devserver::DevServerConfig config;
        config.root = folder / "root";
        // Port 0 conventionally asks the system for a free port, so the address is known after
        // Start(), and the curl list below is written from BaseUrl() after that.
        config.port = 0;
        config.quiet = true;
        server = std::make_unique<slg::devserver::DevServer>(config);
        server->Start();
        // One curl process for all small files: it keeps the connection alive between them.
        curlConfig = folder / "curl-small.cfg";
        std::ofstream cfg(curlConfig);
        for (int i = 0; i < kSmallCount; ++i) {
            // curl pairs an output with a url, so the discard line is repeated for every file; a
            // single one would cover one download and send the others to standard output.
            cfg << "url = \"" << server->BaseUrl() << "/Android/small/" << SmallName(i)
                << "\"\noutput = \"/dev/null\"\n";
        }
    }
    ~Setup() {
        // The server stops before the folder it serves is removed. The error_code overload below
        // reports a failed removal without throwing out of the destructor.
        server->Stop();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

// Built on the first call, from whichever benchmark runs first and before its timed loop, and
// destroyed at program exit.
Setup& Shared() {
    static Setup setup;
    return setup;
}

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Returns the wall time of one curl command, including the start of the shell and of the process.
// With --fail an HTTP error status gives a nonzero exit code, which throws here instead of
// counting as a fast download.
double RunCurl(const std::string& arguments) {
    const auto started = Clock::now();
    const std::string command = "curl --silent --fail --noproxy 127.0.0.1 " + arguments;
    if (std::system(command.c_str()) != 0) throw std::runtime_error("curl failed: " + command);
    return Seconds(Clock::now() - started);
}

// Sends, then drains the main-thread queue the way a frame loop would (without frame pacing).
std::size_t FetchWithClient(const std::string& url, bool streamed) {
    auto request = HttpRequest::Create(url);
    std::size_t bytes = 0;
    bool finished = false;
    if (streamed) {
        request->SetUseStreaming(true);
        request->SetStreamFragmentSize(10'240);
        request->SetOnFragments(
            [&](HttpRequest&, slg::platform::HttpResponse&, std::vector<std::string>& fragments) {
                // Streamed bytes are counted as they arrive; the finish callback below therefore
                // leaves the count alone when streaming.
                for (const auto& f : fragments) bytes += f.size();
            });
    }
    // The callback is handed a pointer that is tested before use, since a request may finish
    // without a response. It sets finished in that case too, so the loop below ends and the status
    // check reports the failure.
    request->SetOnFinished([&](HttpRequest&, slg::platform::HttpResponse* response) {
        finished = true;
        if (!streamed && response) bytes = response->Body().size();
    });
    request->Send();
    // The callbacks hold references to this function's locals, so it must not return before
    // finished is set. A Drain() that handled nothing yields the processor to other threads.
    while (!finished) {
        if (MainThreadQueue::Main().Drain() == 0) std::this_thread::yield();
    }
    if (!request->Response() || request->Response()->StatusCode() != 200)
        throw std::runtime_error("fetch failed: " + url);
    return bytes;
}

// Turns the summed seconds into means: 1.0 s over 5 iterations gives 200 ms. The ratio divides the
// sums directly, as the iteration count would cancel out.
void Report(benchmark::State& state, double clientSeconds, double curlSeconds, std::size_t bytes) {
    const double iterations = static_cast<double>(state.iterations());
    state.counters["client_ms"] = 1000.0 * clientSeconds / iterations;
    state.counters["curl_ms"] = 1000.0 * curlSeconds / iterations;
    state.counters["ratio_client_vs_curl"] = clientSeconds / curlSeconds;
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void BM_OneFileOf64MiB(benchmark::State& state) {
    auto& setup = Shared();
    const std::string url = setup.server->BaseUrl() + "/Android/big.bin";
    double clientSeconds = 0;
    double curlSeconds = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto started = Clock::now();
        const std::size_t got = FetchWithClient(url, true);
        const double elapsed = Seconds(Clock::now() - started);
        if (got != kBigSize) throw std::runtime_error("short download");
        // Hands the library the client's time alone. curl runs in the same iteration but after
        // this reading, so the reported time and byte rate belong to the client, and curl appears
        // in the counters.
        state.SetIterationTime(elapsed);
        clientSeconds += elapsed;
        bytes += got;
        curlSeconds += RunCurl("--output /dev/null " + url);
    }
    Report(state, clientSeconds, curlSeconds, bytes);
}

void BM_ThousandFilesOf10KiBKeptAlive(benchmark::State& state) {
    auto& setup = Shared();
    const std::string base = setup.server->BaseUrl() + "/Android/small/";
    double clientSeconds = 0;
    double curlSeconds = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto started = Clock::now();
        // The requests run strictly one after another, as FetchWithClient returns once its own
        // request has finished.
        for (int i = 0; i < kSmallCount; ++i) bytes += FetchWithClient(base + SmallName(i), false);
        const double elapsed = Seconds(Clock::now() - started);
        state.SetIterationTime(elapsed);
        clientSeconds += elapsed;
        curlSeconds += RunCurl("--config " + setup.curlConfig.string());
    }
    Report(state, clientSeconds, curlSeconds, bytes);
}

// UseManualTime is what makes the library use SetIterationTime. Five fixed iterations mean 320 MiB
// per side here and 5000 small requests per side below.
BENCHMARK(BM_OneFileOf64MiB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ThousandFilesOf10KiBKeptAlive)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
