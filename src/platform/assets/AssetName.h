// AssetName: the rules for bundle and asset names, which are plain file names and never paths.
#pragma once

#include <string>
#include <string_view>

namespace slg::platform {

class AssetName {
  public:
    // A plain name is not empty, is not "." and holds no "..", no "/" or "\", no drive or stream
    // separator ":" and no control character. Names come from manifests, dependency lists, archives
    // and packer input, so this is the one gate that keeps them from naming a file elsewhere.
    static bool IsPlain(std::string_view name);

    // Throws AssetError("<what> \"<name>\" is not a plain name ...") when the name is not plain.
    static void RequirePlain(std::string_view name, std::string_view what);

    // "Icon.png" -> "Icon"; a name without a dot is its own stem.
    static std::string Stem(std::string_view entryName);
    // "Icon.PNG" -> ".png" (lower case); empty when there is no dot.
    static std::string Extension(std::string_view entryName);

    static std::string ToLower(std::string_view text);
    static bool EqualsIgnoreCase(std::string_view a, std::string_view b);
};

}  // namespace slg::platform
