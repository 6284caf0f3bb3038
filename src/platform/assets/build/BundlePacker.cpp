// BundlePacker: builds each bundle in dependency order, checks its entries load, writes the outputs.
#include "platform/assets/build/BundlePacker.h"

#include <openssl/evp.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>

#include "platform/assets/AssetBundle.h"
#include "platform/assets/AssetBundleManifest.h"
#include "platform/assets/AssetDecoder.h"
#include "platform/assets/AssetError.h"
#include "platform/assets/AssetJson.h"
#include "platform/assets/AssetName.h"
#include "platform/assets/BundleArchiveWriter.h"
#include "platform/assets/SceneAsset.h"
#include "platform/assets/ScriptableObjectRegistry.h"
#include "platform/assets/build/ContentFolder.h"
#include "platform/assets/build/DependencyGraph.h"

namespace fs = std::filesystem;

namespace slg::platform {

namespace {
// Packs a content folder into bundle files, a manifest bundle, a checksum list and a version file.
// Pack follows the dependency graph's build order: each bundle is built in memory, opened again by
// CheckLoads beside its dependencies, and only then written. Finished bytes stay in `built`, so
// later checks load their dependencies from memory. Files listed by an earlier run that are no
// longer produced are removed at the end. CheckLoads unloads every bundle in the process, so Pack
// must not run while other code is using loaded bundles.
std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw AssetError("cannot read " + path.string());
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    // Writes beside the target and renames at the end, so a failed write leaves the previous file
    // in place and the final name never holds half a file.
    fs::path temporary = path;
    temporary += ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Flushing pushes out buffered bytes so that a write error shows in the stream state
        // tested next. The enclosing block then closes the file before the rename.
        out.flush();
        if (!out) throw AssetError("cannot write " + temporary.string());
    }
    fs::rename(temporary, path);
}

std::vector<uint8_t> TextBytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// A settings asset names a class of the program that reads it; the packer knows only the classes
// linked into it, so for other types it checks the shape ("type" and "fields") alone. Errors in these
// checks carry the entry's name already.
bool IsCheckable(AssetBundle& bundle, const std::string& entry) {
    // True means the caller should decode the entry in full; false means the outline check here
    // was all it gets. A malformed outline throws instead of returning false.
    const auto kind = AssetDecoder::KindOf(entry);
    const std::string label = bundle.name() + "/" + entry;
    // Templates and scenes name component classes of the game; the packer checks their outline.
    if (kind == AssetDecoder::Kind::Template) {
        AssetJson::ParseObject(bundle.ReadEntryBytes(entry), label);
        return false;
    }
    if (kind == AssetDecoder::Kind::Scene) {
        SceneAsset::CheckOutline(label, bundle.ReadEntryBytes(entry));
        return false;
    }
    if (kind != AssetDecoder::Kind::Settings) return true;
    rapidjson::Document document = AssetJson::ParseObject(bundle.ReadEntryBytes(entry), label);
    const std::string type = AssetJson::RequireString(document, "type", label);
    AssetJson::Object(document, "fields", label);
    return ScriptableObjectRegistry::Has(type);
}

// Decodes every entry of the built bundle with nothing but its dependencies loaded, then unloads all.
void CheckLoads(const std::string& name, const std::vector<uint8_t>& bytes,
                const std::vector<std::string>& dependencies,
                const std::map<std::string, std::vector<uint8_t>>& built) {
    // Loaded bundles are shared state. Starting from none keeps a bundle left over from the
    // previous check from hiding a dependency that was never declared.
    AssetBundle::UnloadAllAssetBundles(true);
    try {
        // at() throws for a bundle that is not built yet, so this relies on the build order
        // placing dependencies first.
        for (const auto& dependency : dependencies)
            AssetBundle::LoadFromMemory(built.at(dependency), dependency);
        AssetRef<AssetBundle> bundle = AssetBundle::LoadFromMemory(bytes, name);
        if (!bundle) throw AssetError("bundle " + name + " could not be opened again");
        for (const auto& entry : bundle->GetAllAssetNames()) {
            if (!IsCheckable(*bundle, entry)) continue;
            try {
                bundle->LoadEntry(entry);
            } catch (const AssetError& error) {
                throw AssetError(name + "/" + entry + ": " + error.what());
            }
        }
    } catch (...) {
        // The failure path has to unload too, or the bundles would stay loaded after the exception
        // has left.
        AssetBundle::UnloadAllAssetBundles(true);
        throw;
    }
    AssetBundle::UnloadAllAssetBundles(true);
}

// Files listed by the md5List.txt of an earlier run in `folder`, which is how the packer knows what
// it wrote there before; nothing else in the folder is ever deleted.
std::set<std::string> PreviouslyWritten(const fs::path& folder) {
    std::set<std::string> names;
    // On a first run the file does not exist; the stream then fails, the loop never starts and the
    // set stays empty.
    std::ifstream in(folder / "md5List.txt");
    std::string line;
    while (std::getline(in, line)) {
        // Lines look like name=md5=size, as Md5ListText writes them, and the first equals sign
        // ends the name.
        const auto equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string name = line.substr(0, equals);
        // Names kept here are later joined to the folder and may be deleted, so those that are not
        // plain are dropped.
        if (AssetName::IsPlain(name)) names.insert(name);
    }
    return names;
}
}  // namespace

std::string BundlePacker::PlatformBundleName(RuntimePlatform platform) {
    return AssetBundleManifest::PlatformBundleName(platform);
}

BundlePacker::Layout BundlePacker::ParseLayout(const std::string& name) {
    if (name == "packaged") return Layout::Packaged;
    if (name == "server") return Layout::Server;
    throw AssetError("unknown layout \"" + name + "\" (expected packaged or server)");
}

std::string BundlePacker::FileMd5(const std::vector<uint8_t>& bytes) {
    // The buffer fits the largest digest OpenSSL offers. For MD5 `length` becomes 16, which gives
    // 32 hex digits.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1) {
        throw AssetError("MD5 digest failed");
    }
    static const char* hex = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        // High half first, then low: the byte 0xA7 becomes "a7".
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 15];
    }
    return text;
}

std::string BundlePacker::Md5ListText(std::vector<BundleResult> bundles) {
    // The list was taken by value, so sorting leaves the caller's build order alone, and the text
    // does not depend on that order.
    std::sort(bundles.begin(), bundles.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    std::string text;
    for (const auto& bundle : bundles)
        text += bundle.name + "=" + bundle.md5 + "=" + std::to_string(bundle.size) + "\n";
    return text;
}

BundlePacker::Result BundlePacker::Pack(const Options& options, const Progress& progress) {
    const ContentFolder content = ContentFolder::Read(options.content);
    const DependencyGraph graph(content.BundleNames(), content.dependencies());
    const std::string platformName = PlatformBundleName(options.platform);

    Result result;
    result.folder = options.layout == Layout::Server ? options.output / platformName : options.output;
    fs::create_directories(result.folder);
    // Must be read before the new md5List.txt replaces the old one below, or the names of dropped
    // bundles would be lost.
    const std::set<std::string> earlier = PreviouslyWritten(result.folder);

    // The extra one is the manifest bundle: with 5 content bundles, progress counts from 1 of 6 to
    // 6 of 6.
    const size_t total = graph.BuildOrder().size() + 1;
    std::map<std::string, std::vector<uint8_t>> built;
    AssetBundleManifest manifest;
    for (const auto& name : graph.BuildOrder()) {
        const auto& bundle = content.bundles().at(name);
        BundleArchiveWriter writer;
        for (const auto& entry : bundle.entries) writer.Add(entry, ReadBytes(bundle.folder / entry));
        std::vector<uint8_t> bytes = writer.Build();
        // Checked before writing, so a bundle that fails to load never replaces the one in the
        // output folder. Those packed earlier in the same run are already written by then.
        CheckLoads(name, bytes, graph.All(name), built);
        WriteBytes(result.folder / name, bytes);
        result.bundles.push_back({name, bundle.entries.size(), bytes.size(), FileMd5(bytes)});
        if (progress) progress(result.bundles.size(), total, result.bundles.back());
        manifest.SetBundle(name, graph.Direct(name), graph.All(name));
        // The move comes last because writing, size and checksum above still need the bytes.
        built.emplace(name, std::move(bytes));
    }

    BundleArchiveWriter manifestWriter;
    manifestWriter.Add(AssetBundleManifest::kEntryName, manifest.Encode());
    const std::vector<uint8_t> manifestBytes = manifestWriter.Build();
    // The manifest bundle takes the platform's name and follows all content bundles, so every
    // bundle it lists is already on disk.
    WriteBytes(result.folder / platformName, manifestBytes);
    result.bundles.push_back({platformName, 1, manifestBytes.size(), FileMd5(manifestBytes)});
    if (progress) progress(result.bundles.size(), total, result.bundles.back());

    // The two text files go last: a reader that sees the new manifest finds every bundle it lists.
    WriteBytes(result.folder / "md5List.txt", TextBytes(Md5ListText(result.bundles)));
    WriteBytes(result.folder / "version.txt", TextBytes(content.version()));

    // Built from the results, so it includes the manifest bundle and protects it from the removal
    // below.
    std::set<std::string> current;
    for (const auto& bundle : result.bundles) current.insert(bundle.name);
    for (const auto& name : earlier) {
        // The error_code overloads keep a failed removal from throwing after a finished pack; such
        // a file is just left out of `removed`.
        std::error_code failure;
        if (!current.contains(name) && fs::is_regular_file(result.folder / name, failure)) {
            fs::remove(result.folder / name, failure);
            if (!failure) result.removed.push_back(name);
        }
    }
    return result;
}

}  // namespace slg::platform
