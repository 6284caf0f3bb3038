// A bundle's digest: the staged file hashing the fragments as it writes them, against the plain
// reference that writes the fragments and then reads the file back to hash it (one pass over the
// bytes against two). Argument: bundle size in MiB, written in 10 KiB fragments. Both variants
// must give the digest of the file on disk, which the program checks before measuring.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "RatioReporter.h"
#include "hotupdate/StagedBundleFile.h"
#include "platform/codec/Md5.h"
#include "platform/net/HttpResponse.h"

namespace {

namespace fs = std::filesystem;
constexpr size_t kFragmentSize = 10 * 1024;

std::string BenchPath() {
    return (fs::temp_directory_path() / ("slg-bench-staged-" + std::to_string(::getpid()))).string();
}

std::string Fragment() {
    std::string bytes(kFragmentSize, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131) ^ (i >> 7));
    return bytes;
}

size_t FragmentsFor(int64_t mebibytes) {
    return static_cast<size_t>(mebibytes) * 1024 * 1024 / kFragmentSize;
}

slg::platform::HttpResponse WholeAnswer() {
    slg::platform::HttpResponse::Parts parts;
    parts.statusCode = 200;
    parts.streamed = true;
    return slg::platform::HttpResponse(std::move(parts));
}

// Writes the bundle through the staged file; gives the digest the download engine checks.
std::string StreamedDigest(const std::string& path, const std::string& fragment, size_t fragments) {
    fs::remove(path);
    slg::StagedBundleFile file(path);
    file.Place(WholeAnswer());
    for (size_t i = 0; i < fragments; ++i) file.Write(fragment);
    file.Close();
    return file.HexDigest().value_or("");
}

std::string ReadBackDigest(const std::string& path, const std::string& fragment, size_t fragments) {
    fs::remove(path);
    slg::StagedBundleFile file(path);
    file.Place(WholeAnswer());
    for (size_t i = 0; i < fragments; ++i) file.Write(fragment);
    file.Close();
    return slg::platform::Md5::HexOfFile(path);
}

void BM_StagedDigest(benchmark::State& state) {
    const std::string path = BenchPath(), fragment = Fragment();
    const size_t fragments = FragmentsFor(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(StreamedDigest(path, fragment, fragments));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fragments * kFragmentSize));
    fs::remove(path);
}

void BM_StagedDigestReference(benchmark::State& state) {
    const std::string path = BenchPath(), fragment = Fragment();
    const size_t fragments = FragmentsFor(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(ReadBackDigest(path, fragment, fragments));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fragments * kFragmentSize));
    fs::remove(path);
}

BENCHMARK(BM_StagedDigest)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StagedDigestReference)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const std::string path = BenchPath(), fragment = Fragment();
    const bool same = StreamedDigest(path, fragment, 300) == ReadBackDigest(path, fragment, 300);
    fs::remove(path);
    if (!same) {
        std::fprintf(stderr, "the streamed and the read-back digests disagree\n");
        return 1;
    }
    return slg::bench::RunWithRatios(argc, argv);
}
