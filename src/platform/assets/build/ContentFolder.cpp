// ContentFolder: strict reading of the packer's input, so a mistake stops the build with its name.
#include "platform/assets/build/ContentFolder.h"

#include <toml++/toml.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "platform/assets/AssetDecoder.h"
#include "platform/assets/AssetError.h"
#include "platform/assets/AssetName.h"

namespace fs = std::filesystem;

namespace slg::platform {

namespace {
// Turns a content folder into checked lists of bundles, file names and dependencies, without
// opening the asset files themselves. Read drives the work on a single ContentFolder: it sets
// root_, which the later steps build their paths from, then takes the version, then each bundle
// folder, then the dependency file. Each step fills its own member and throws AssetError at the
// first problem, so a caller gets a complete result or none. Dependency names are checked here for
// their form only, not against the bundles found.
std::string Trim(const std::string& text) {
    const char* space = " \t\r\n\f\v";
    size_t start = text.find_first_not_of(space);
    if (start == std::string::npos) return {};
    return text.substr(start, text.find_last_not_of(space) - start + 1);
}

// Binary mode keeps the bytes as stored, so line ends such as "\r\n" arrive unchanged and are left
// to the caller.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw AssetError("cannot read " + path.string());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A UTF-8 byte order mark is not white space to Trim; left in place it would make the first
    // version part fail the digit check.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    return text;
}

// Searching backwards from position 0 can match only at the start, so ".cache" is hidden and
// "a.png" is not.
bool IsHidden(const fs::path& path) {
    return path.filename().string().rfind('.', 0) == 0;
}
}  // namespace

// The lookup lowers the name first, so "Android" and "ANDROID" both match "android". Entries added
// to the set must be in lower case or they will not match.
bool ContentFolder::IsReservedBundleName(const std::string& name) {
    static const std::set<std::string> reserved = {"android",     "ios",         "standalonewindows",
                                                   "version.txt", "md5list.txt", "downloadlist.txt",
                                                   "bundles.toml"};
    return reserved.contains(AssetName::ToLower(name));
}

bool ContentFolder::IsValidVersion(const std::string& version) {
    // One empty part to begin with gives back() something to append to. Each dot opens another, so
    // "1.0.0" ends with three parts and is refused, while "1..0.1" has four but fails on its empty
    // second part.
    std::vector<std::string> parts(1);
    for (char c : version) {
        if (c == '.') {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    if (parts.size() != 4) return false;
    for (size_t i = 0; i < parts.size(); ++i) {
        // Underscores are dropped from the fourth part alone: "0102_03" is tested as "010203", and
        // a lone "_" becomes empty and is refused. In the other parts an underscore fails the
        // digit test.
        const std::string digits = i == 3 ? [&] {
            std::string s = parts[i];
            s.erase(std::remove(s.begin(), s.end(), '_'), s.end());
            return s;
        }() : parts[i];
        if (digits.empty() ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return false;
        }
    }
    return true;
}

ContentFolder ContentFolder::Read(const fs::path& root) {
    std::error_code failure;
    if (!fs::is_directory(root, failure))
        throw AssetError("content folder " + root.string() + " does not exist");
    ContentFolder content;
    content.root_ = root;
    content.ReadVersion();
    // A directory iterator gives no fixed order. Sorting makes the first top-level item to be
    // reported the same on every run over the same folder.
    std::vector<fs::directory_entry> items{fs::directory_iterator(root), fs::directory_iterator()};
    std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.path() < b.path(); });
    for (const auto& item : items) {
        const std::string name = item.path().filename().string();
        if (IsHidden(item.path())) continue;
        // This test has to come before is_directory, which follows links: a link to a folder would
        // otherwise be read as a bundle.
        if (item.is_symlink()) throw AssetError(item.path().string() + ": symbolic links are not packed");
        if (item.is_directory()) {
            content.ReadBundle(item);
        } else if (name != kVersionFile && name != kDependencyFile) {
            throw AssetError(item.path().string() + ": unexpected file (only bundle folders, " +
                             kVersionFile + " and " + kDependencyFile + " belong here)");
        }
    }
    content.ReadDependencies();
    return content;
}

void ContentFolder::ReadVersion() {
    const fs::path path = root_ / kVersionFile;
    std::error_code failure;
    if (!fs::is_regular_file(path, failure)) throw AssetError(path.string() + " is missing");
    version_ = Trim(ReadText(path));
    if (!IsValidVersion(version_)) {
        throw AssetError(path.string() + ": \"" + version_ +
                         "\" is not a version of four parts like 1.0.0.1");
    }
}

// Checks one folder and its files, and adds the bundle to bundles_ only after all of them have
// passed.
void ContentFolder::ReadBundle(const fs::directory_entry& folder) {
    Bundle bundle;
    bundle.name = folder.path().filename().string();
    bundle.folder = folder.path();
    AssetName::RequirePlain(bundle.name, "bundle folder");
    if (IsReservedBundleName(bundle.name))
        throw AssetError("bundle folder \"" + bundle.name + "\" uses a reserved name");
    // The map's keys are case-sensitive, so "UI" and "ui" would both fit in it. Comparing with
    // each bundle read so far catches the pair, which could not exist side by side on a file
    // system that ignores case.
    for (const auto& [other, existing] : bundles_) {
        if (AssetName::EqualsIgnoreCase(other, bundle.name)) {
            throw AssetError("bundle folders \"" + other + "\" and \"" + bundle.name +
                             "\" differ only in case");
        }
    }
    std::set<std::string> seenLower;
    for (const auto& item : fs::directory_iterator(folder.path())) {
        const std::string name = item.path().filename().string();
        if (IsHidden(item.path())) continue;
        const std::string where = bundle.name + "/" + name;
        if (item.is_symlink()) throw AssetError(where + ": symbolic links are not packed");
        if (item.is_directory()) throw AssetError(where + ": bundles hold files only, not folders");
        if (!item.is_regular_file()) throw AssetError(where + ": not a regular file");
        AssetName::RequirePlain(name, "file " + bundle.name + "/");
        const auto kind = AssetDecoder::KindOf(name);
        if (kind == AssetDecoder::Kind::Unknown)
            throw AssetError(where + ": no asset type reads this file extension");
        if (kind == AssetDecoder::Kind::Manifest)
            throw AssetError(where + ": manifests are made by the packer");
        // insert reports false when the lowered name is already present, so "Icon.png" after
        // "icon.png" stops here.
        if (!seenLower.insert(AssetName::ToLower(name)).second) {
            throw AssetError(where + ": another file differs from it only in case");
        }
        bundle.entries.push_back(name);
    }
    // The iterator's order is unspecified; sorting gives the byte order that Bundle::entries
    // promises.
    std::sort(bundle.entries.begin(), bundle.entries.end());
    // The map's pair builds its key before its value, so the name is copied before the move
    // empties the bundle.
    bundles_.emplace(bundle.name, std::move(bundle));
}

// A missing file, or one without a "dependencies" table, leaves dependencies_ empty. A listed
// bundle need not have a folder at this point; DependencyGraph's constructor is what rejects names
// outside the list it is given.
void ContentFolder::ReadDependencies() {
    const fs::path path = root_ / kDependencyFile;
    std::error_code failure;
    if (!fs::exists(path, failure)) return;
    toml::table table;
    try {
        table = toml::parse_file(path.string());
    } catch (const toml::parse_error& error) {
        throw AssetError(path.string() + ": " + std::string(error.description()));
    }
    // Refusing other top-level keys means a misspelt table name stops the build instead of
    // silently dropping its dependencies.
    for (const auto& [key, value] : table) {
        if (key.str() != "dependencies")
            throw AssetError(path.string() + ": unknown table [" + std::string(key.str()) + "]");
    }
    const toml::table* dependencies = table["dependencies"].as_table();
    // as_table gives null both for an absent key and for a value of another type. The contains
    // test separates them: absent is allowed, the wrong type is an error.
    if (dependencies == nullptr) {
        if (table.contains("dependencies"))
            throw AssetError(path.string() + ": \"dependencies\" must be a table");
        return;
    }
    for (const auto& [key, value] : *dependencies) {
        const std::string bundle(key.str());
        AssetName::RequirePlain(bundle, path.string() + ": bundle");
        const toml::array* list = value.as_array();
        if (list == nullptr) throw AssetError(path.string() + ": " + bundle + " must list bundle names");
        std::vector<std::string> names;
        for (const auto& item : *list) {
            const auto* text = item.as_string();
            if (text == nullptr) throw AssetError(path.string() + ": " + bundle + " must list bundle names");
            AssetName::RequirePlain(text->get(), path.string() + ": dependency of " + bundle);
            // Repeats are dropped and the written order is kept: ["a", "b", "a"] becomes a, b.
            if (std::find(names.begin(), names.end(), text->get()) == names.end())
                names.push_back(text->get());
        }
        dependencies_[bundle] = std::move(names);
    }
}

// The names come out in byte order, because that is how the map sorts its keys.
std::vector<std::string> ContentFolder::BundleNames() const {
    std::vector<std::string> names;
    for (const auto& [name, bundle] : bundles_) names.push_back(name);
    return names;
}

}  // namespace slg::platform
