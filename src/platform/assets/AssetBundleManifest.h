// AssetBundleManifest: every bundle's direct and full dependency lists, from the platform bundle.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Asset.h"
#include "platform/base/Application.h"

namespace slg::platform {

class AssetBundleManifest : public Asset {
public:
    // The entry name the packer writes into the platform bundle; its asset name is "AssetBundleManifest".
    static constexpr const char* kEntryName = "AssetBundleManifest.manifest";

    // The bundle that holds the manifest, named after the platform, also the resource server's folder:
    // "Android", "IOS" or "StandaloneWindows".
    static std::string PlatformBundleName(RuntimePlatform platform);

    explicit AssetBundleManifest(std::string name = "AssetBundleManifest") : Asset(std::move(name)) {}

    // Reads {"bundles": {"b": {"direct": ["a"], "all": ["a"]}, "a": {}}}. Every name is checked to be a
    // plain name and every dependency to be a listed bundle; throws AssetError otherwise.
    static std::shared_ptr<AssetBundleManifest> Decode(const std::string& name, const std::vector<uint8_t>& bytes);
    std::vector<uint8_t> Encode() const;

    const char* TypeName() const override { return "AssetBundleManifest"; }

    // Sets one bundle's lists (the packer builds manifests this way).
    void SetBundle(const std::string& bundle, std::vector<std::string> direct, std::vector<std::string> all);

    // Every bundle, sorted by name.
    std::vector<std::string> GetAllAssetBundles() const;
    // The bundles `bundle` names itself, in declaration order; empty for an unknown bundle.
    std::vector<std::string> GetDirectDependencies(const std::string& bundle) const;
    // Every bundle it needs directly or through others, each before the bundles that need it.
    std::vector<std::string> GetAllDependencies(const std::string& bundle) const;

protected:
    void ReleaseData() override { bundles_.clear(); }

private:
    struct Entry {
        std::vector<std::string> direct;
        std::vector<std::string> all;
    };
    std::map<std::string, Entry> bundles_;
};

}  // namespace slg::platform
