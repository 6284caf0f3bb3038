// ContentFolder: the packer's input, one sub-folder per bundle, "version.txt" and "bundles.toml".
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace slg::platform {

class ContentFolder {
  public:
    static constexpr const char* kVersionFile = "version.txt";
    static constexpr const char* kDependencyFile = "bundles.toml";

    struct Bundle {
        std::string name;
        std::filesystem::path folder;
        std::vector<std::string> entries;  // file names, in byte order
    };

    // Reads and checks the folder; throws AssetError naming the file or folder that is wrong:
    // a missing or malformed version, a bundle or file name that is not plain or is reserved, a
    // symbolic link, a nested folder, a file type no loader reads, a stray file at the top, or a
    // dependency file that does not parse.
    static ContentFolder Read(const std::filesystem::path& root);

    const std::filesystem::path& root() const { return root_; }
    // The version text, trimmed.
    const std::string& version() const { return version_; }
    // Bundles by name.
    const std::map<std::string, Bundle>& bundles() const { return bundles_; }
    std::vector<std::string> BundleNames() const;
    // Declared direct dependencies (bundles without a line have none).
    const std::map<std::string, std::vector<std::string>>& dependencies() const { return dependencies_; }

    // Names a bundle may not take: the platform bundles and the server's text files share its folder.
    static bool IsReservedBundleName(const std::string& name);
    // Four "."-separated parts of digits; the fourth may also hold "_" (1.0.49.0102_03).
    static bool IsValidVersion(const std::string& version);

  private:
    void ReadVersion();
    void ReadDependencies();
    void ReadBundle(const std::filesystem::directory_entry& folder);

    std::filesystem::path root_;
    std::string version_;
    std::map<std::string, Bundle> bundles_;
    std::map<std::string, std::vector<std::string>> dependencies_;
};

}  // namespace slg::platform
