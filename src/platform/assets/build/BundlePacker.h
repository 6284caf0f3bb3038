// BundlePacker: content folder in, bundles, the platform manifest bundle, md5List.txt and version.txt out.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/Application.h"

namespace slg::platform {

class BundlePacker {
public:
    enum class Layout {
        Packaged,  // everything directly in the output folder, as the player's packaged resources
        Server,    // under "<output>/<platform folder>/", as the resource server serves it
    };

    struct Options {
        std::filesystem::path content;
        std::filesystem::path output;
        RuntimePlatform platform = RuntimePlatform::Desktop;
        Layout layout = Layout::Packaged;
    };

    struct BundleResult {
        std::string name;
        size_t entries = 0;
        uint64_t size = 0;
        std::string md5;
    };

    struct Result {
        std::filesystem::path folder;  // where the files went
        std::vector<BundleResult> bundles;  // build order, the manifest bundle last
        std::vector<std::string> removed;   // files of an earlier run whose bundle is gone
    };

    using Progress = std::function<void(size_t index, size_t total, const BundleResult& bundle)>;

    // The manifest bundle's name and the server folder: "Android", "IOS" or "StandaloneWindows".
    static std::string PlatformBundleName(RuntimePlatform platform);
    static Layout ParseLayout(const std::string& name);  // "packaged" or "server"; throws AssetError

    // Packs everything; `progress` hears of each bundle once it is written. Every entry is decoded
    // once with only its bundle's declared dependencies loaded, so content that would not load (or
    // that reaches an undeclared bundle) stops the pack with an AssetError naming it.
    static Result Pack(const Options& options, const Progress& progress = {});

    // "name=md5=size" lines, sorted by name, "\n" after each.
    static std::string Md5ListText(std::vector<BundleResult> bundles);
    static std::string FileMd5(const std::vector<uint8_t>& bytes);
};

}  // namespace slg::platform
