// FolderTableSource: table texts from a folder laid out like the bundles, one sub-folder per bundle.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace slg {

// "<root>/<bundle>/<asset>.csv" (or .txt, .bytes, .json, the text asset extensions of the packer).
// Serves CSVHelper::TextSource for the unpacked content folder and for tests.
class FolderTableSource {
  public:
    explicit FolderTableSource(std::filesystem::path root) : root_(std::move(root)) {}

    // nullopt when the asset is not there, or when a name is not a plain file name (such a name can
    // never name an asset inside a bundle).
    std::optional<std::string> operator()(const std::string& abName, const std::string& assetName) const;

    // The text of "<stem>.<ext>" for the first text asset extension present, decoded as UTF-8 with a
    // byte-order mark dropped; nullopt when none is present.
    static std::optional<std::string> ReadTextAsset(const std::filesystem::path& stem);

    // Non-empty, not "." or "..", no separator, colon or control character.
    static bool IsPlainName(const std::string& name);

  private:
    std::filesystem::path root_;
};

}  // namespace slg
