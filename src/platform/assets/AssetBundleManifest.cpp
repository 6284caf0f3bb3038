// AssetBundleManifest: JSON form of the dependency lists, validated as it is read.
#include "platform/assets/AssetBundleManifest.h"

#include "platform/assets/AssetRefTraits.h"
#include "platform/reflect/Reflect.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "platform/assets/AssetError.h"
#include "platform/assets/AssetJson.h"
#include "platform/assets/AssetName.h"

namespace slg::platform {

namespace {
// Reads one dependency list in its stored order. A null result from Array counts as an empty list,
// so "a": {} is a bundle without dependencies. One item that is not a string rejects the whole
// manifest.
std::vector<std::string> NameList(const rapidjson::Value& entry, const char* key, const std::string& label) {
    std::vector<std::string> names;
    const auto* list = AssetJson::Array(entry, key, label);
    if (list == nullptr) return names;
    for (const auto& item : list->GetArray()) {
        if (!item.IsString()) throw AssetError(label + ": \"" + key + "\" must list bundle names");
        // Built with its explicit length, so a zero character inside the JSON string reaches the
        // name check instead of cutting the name short.
        const std::string name(item.GetString(), item.GetStringLength());
        AssetName::RequirePlain(name, label + ": dependency");
        names.push_back(name);
    }
    return names;
}
}  // namespace

// Desktop leaves the switch and shares the final return with any value that has no case of its
// own.
std::string AssetBundleManifest::PlatformBundleName(RuntimePlatform platform) {
    switch (platform) {
        case RuntimePlatform::Android: return "Android";
        case RuntimePlatform::IPhonePlayer: return "IOS";
        case RuntimePlatform::Desktop: break;
    }
    return "StandaloneWindows";
}

// Works in two passes: the first checks names and fills the map, the second checks that each
// dependency is listed. An exception in either discards the partly built manifest.
std::shared_ptr<AssetBundleManifest> AssetBundleManifest::Decode(const std::string& name,
                                                                 const std::vector<uint8_t>& bytes) {
    const std::string label = "manifest " + name;
    const auto document = AssetJson::ParseObject(bytes, label);
    auto manifest = std::make_shared<AssetBundleManifest>(name);
    const auto& bundles = AssetJson::Require(document, "bundles", label);
    if (!bundles.IsObject()) throw AssetError(label + ": \"bundles\" must be an object");
    for (const auto& member : bundles.GetObject()) {
        const std::string bundle(member.name.GetString(), member.name.GetStringLength());
        AssetName::RequirePlain(bundle, label + ": bundle");
        const std::string bundleLabel = label + " bundle " + bundle;
        // SetBundle overwrites, so if the document repeats a bundle name, the last one's lists
        // stand.
        manifest->SetBundle(bundle, NameList(member.value, "direct", bundleLabel),
                            NameList(member.value, "all", bundleLabel));
    }
    // Has to wait until every bundle is in the map, since a bundle may be written before the one
    // it needs. In {"b": {"direct": ["a"]}, "a": {}} the name "a" is still unknown while "b" is
    // read.
    for (const auto& [bundle, entry] : manifest->bundles_) {
        for (const auto* list : {&entry.direct, &entry.all}) {
            for (const auto& dependency : *list) {
                if (!manifest->bundles_.contains(dependency)) {
                    throw AssetError(label + ": bundle " + bundle + " depends on unlisted bundle " + dependency);
                }
            }
        }
    }
    return manifest;
}

// Writes bundles in the map's sorted order, so equal content gives equal bytes whatever the order
// of the SetBundle calls. Both lists are written even when empty, and dependencies keep their
// stored order because "all" carries the load order.
std::vector<uint8_t> AssetBundleManifest::Encode() const {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 2);
    writer.StartObject();
    writer.Key("bundles");
    writer.StartObject();
    for (const auto& [bundle, entry] : bundles_) {
        writer.Key(bundle.c_str(), static_cast<rapidjson::SizeType>(bundle.size()));
        writer.StartObject();
        for (const auto& [key, list] : {std::pair{"direct", &entry.direct}, std::pair{"all", &entry.all}}) {
            writer.Key(key);
            writer.StartArray();
            for (const auto& dependency : *list) {
                writer.String(dependency.c_str(), static_cast<rapidjson::SizeType>(dependency.size()));
            }
            writer.EndArray();
        }
        writer.EndObject();
    }
    writer.EndObject();
    writer.EndObject();
    std::vector<uint8_t> bytes(buffer.GetString(), buffer.GetString() + buffer.GetSize());
    bytes.push_back('\n');
    return bytes;
}

// Replaces any earlier lists of the bundle. Only the bundle's own name is checked here, which lets
// a bundle be added before its dependencies; Decode checks the dependency names when the text is
// read back.
void AssetBundleManifest::SetBundle(const std::string& bundle, std::vector<std::string> direct,
                                    std::vector<std::string> all) {
    AssetName::RequirePlain(bundle, "manifest bundle");
    bundles_[bundle] = Entry{std::move(direct), std::move(all)};
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
    std::vector<std::string> names;
    for (const auto& [bundle, entry] : bundles_) names.push_back(bundle);
    return names;
}

// Gives a copy. An unknown bundle looks the same as one without dependencies; a caller that must
// tell them apart can use GetAllAssetBundles.
std::vector<std::string> AssetBundleManifest::GetDirectDependencies(const std::string& bundle) const {
    auto found = bundles_.find(bundle);
    return found == bundles_.end() ? std::vector<std::string>{} : found->second.direct;
}

// Returns the stored list and does not follow "direct". If c needs b and b needs a, then c's "all"
// must already hold a, b in that order.
std::vector<std::string> AssetBundleManifest::GetAllDependencies(const std::string& bundle) const {
    auto found = bundles_.find(bundle);
    return found == bundles_.end() ? std::vector<std::string>{} : found->second.all;
}

// Scripts can only query a manifest; building, encoding and decoding it stay on the native side.
void RegisterAssetBundleManifest() {
    Reflect::Class<AssetBundleManifest>("AssetBundleManifest")
        .Base<Asset>()
        .Method("GetAllAssetBundles", &AssetBundleManifest::GetAllAssetBundles)
        .Method("GetAllDependencies", &AssetBundleManifest::GetAllDependencies)
        .Method("GetDirectDependencies", &AssetBundleManifest::GetDirectDependencies);
}

}  // namespace slg::platform
