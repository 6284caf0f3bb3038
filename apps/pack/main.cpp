// slg-pack: the command line of the bundle packer (the packing itself is BundlePacker).
#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <string>

#include "platform/assets/build/BundlePacker.h"
#include "platform/base/Log.h"

using slg::platform::Application;
using slg::platform::BundlePacker;

// Turns the command line into packer options, runs the pack once and reports it on the console.
// The option texts are checked against fixed lists during parsing and only then turned into the
// packer's own types inside the try block, so a conversion or packing error that throws ends as
// one line on stderr and exit code 1. Progress comes from a callback during the pack, while
// removed bundles and the total are printed from the result afterwards.
int main(int argc, char** argv) {
    CLI::App app{
        "slg-pack: packs a content folder (one sub-folder per bundle, version.txt, optional bundles.toml)\n"
        "into asset bundles, the platform manifest bundle, md5List.txt and version.txt."};
    BundlePacker::Options options;
    std::string content, output, platform = "desktop", layout = "packaged";
    app.add_option("--content", content, "content folder to pack")->required();
    app.add_option("--out", output, "output folder")->required();
    app.add_option("--platform", platform, "desktop, android or ios")
        ->check(CLI::IsMember({"desktop", "android", "ios"}))
        ->capture_default_str();
    app.add_option("--layout", layout,
                   "packaged (files directly in --out, for the player) or server (under --out/<platform folder>/)")
        ->check(CLI::IsMember({"packaged", "server"}))
        ->capture_default_str();
    // The macro returns from main by itself for --help and for bad or absent options, so nothing
    // below runs with half-read values.
    CLI11_PARSE(app, argc, argv);

    // Entry problems are reported as errors of the pack, not as engine log lines.
    slg::platform::Log::SetConsole(false);
    try {
        options.content = content;
        options.output = output;
        options.platform = Application::ParsePlatform(platform);
        options.layout = BundlePacker::ParseLayout(layout);
        const auto result = BundlePacker::Pack(options, [](size_t index, size_t total, const auto& bundle) {
            std::printf("[%zu/%zu] %s: %zu entries, %llu bytes, md5 %s\n", index, total, bundle.name.c_str(),
                        bundle.entries, static_cast<unsigned long long>(bundle.size), bundle.md5.c_str());
            // Piped output is buffered in blocks; without the flush the progress lines would show
            // up late.
            std::fflush(stdout);
        });
        for (const auto& removed : result.removed) std::printf("removed %s (no longer in the content)\n", removed.c_str());
        std::printf("packed %zu bundles into %s\n", result.bundles.size(), result.folder.string().c_str());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "slg-pack: error: %s\n", error.what());
        return 1;
    }
    return 0;
}
