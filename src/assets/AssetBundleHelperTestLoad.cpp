// AssetBundleHelper's test routine: a packaged bundle fetched the way a phone reads its packaged
// files, then opened from memory with its manifest and every asset.
#include <fstream>
#include <iterator>
#include <memory>

#include "assets/AssetBundleHelper.h"
#include "platform/assets/AssetBundleManifest.h"
#include "platform/assets/AssetError.h"
#include "platform/base/Log.h"
#include "platform/net/HttpRequest.h"

namespace slg {

using platform::Log;

namespace {
// The match is case-sensitive and covers only these two prefixes; LoadAsset reads any other
// location as a disk path.
bool IsWebAddress(const std::string& location) {
    return location.starts_with("http://") || location.starts_with("https://");
}

// Filled by the request's callback or by the disk read. LoadAsset judges success by non-empty
// bytes; error only supplies the text for the warning.
struct Fetch {
    bool done = false;
    std::vector<uint8_t> bytes;
    std::string error;
};

// Outside the routine: the bundle's errors are caught in a plain function.
platform::AssetRef<platform::AssetBundle> OpenBundle(std::vector<uint8_t> bytes, std::string& problem) {
    try {
        auto bundle =
            platform::AssetBundle::LoadFromMemory(std::move(bytes), AssetBundleHelper::kTestBundleName);
        // A none result and a thrown AssetError both leave a text in problem, so the caller needs
        // to test only the returned bundle.
        if (!bundle) problem = "cannot be opened";
        return bundle;
    } catch (const platform::AssetError& error) {
        problem = std::string("not a bundle: ") + error.what();
        return {};
    }
}

// A file that cannot be opened gives the same empty result as an empty one, and the caller treats
// both as a failure.
std::vector<uint8_t> ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
}  // namespace

platform::Coroutine AssetBundleHelper::LoadAsset() {
    std::string location = dir;
    // A dir of "/data/res" or "/data/res/" gives "/data/res/hero.th"; an empty dir gives the bare
    // "hero.th", a path relative to the working directory.
    if (!location.empty() && location.back() != '/') location.push_back('/');
    location += kTestBundleName;
    // Shared with the request's callback, which may outlive this routine when it is stopped.
    auto fetch = std::make_shared<Fetch>();
    if (IsWebAddress(location)) {
        auto request = platform::HttpRequest::Create(
            location, platform::HttpMethod::Get,
            [fetch](platform::HttpRequest& r, platform::HttpResponse* response) {
                // The response pointer may be null, in which case the error text comes from the
                // request itself.
                if (response && response->StatusCode() == 200)
                    fetch->bytes.assign(response->Body().begin(), response->Body().end());
                else
                    fetch->error =
                        response ? "status " + std::to_string(response->StatusCode()) : r.ErrorMessage();
                // Set last and on success and failure alike, because the frame loop below ends
                // only on this flag.
                fetch->done = true;
            });
        request->Send();
        while (!fetch->done) co_await platform::WaitForNextFrame{};
    } else {
        fetch->bytes = ReadWhole(location);
        if (fetch->bytes.empty()) fetch->error = "cannot read the file";
        co_await platform::WaitForNextFrame{};
    }
    // Both paths meet here; even a 200 answer with an empty body stops the routine.
    if (fetch->bytes.empty()) {
        Log::Warning("LoadAsset: " + location + ": " + fetch->error);
        co_return;
    }
    std::string problem;
    // The bytes are moved out, so fetch->bytes must not be read after this.
    auto bundle = OpenBundle(std::move(fetch->bytes), problem);
    if (!bundle) {
        Log::Warning("LoadAsset: " + location + ": " + problem);
        co_return;
    }
    auto manifest = bundle->LoadAsset<platform::AssetBundleManifest>("AssetBundleManifest");
    auto assets = bundle->LoadAllAssets<platform::Asset>();
    Log::Info("hi");
}

}  // namespace slg
