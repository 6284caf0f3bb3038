// AssetDecoder: turns one bundle entry into its objects, the asset type chosen by the extension.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/assets/AssetBundle.h"

namespace slg::platform {

class AssetDecoder {
  public:
    enum class Kind {
        Unknown,
        Text,
        Template,
        Scene,
        Texture,
        SpriteSheet,
        Material,
        Mesh,
        Font,
        Settings,
        Audio,
        Mixer,
        Skeleton,
        Manifest
    };

    // By extension, ignoring case: .lua .txt .csv .bytes .json text, .prefab template, .scene scene,
    // .png .jpg .jpeg texture, .atlas sprite sheet, .mat material, .mesh mesh, .ttf .otf font, .asset
    // settings, .wav .ogg audio, .mixer mixer, .skel skeleton, .manifest bundle manifest.
    static Kind KindOf(const std::string& entryName);
    static const char* KindName(Kind kind);

    // The objects of `entryName` (main asset first). References to other entries go through `bundle`;
    // "bundle:asset" references reach another loaded bundle. Throws AssetError when the bytes are not
    // what the extension promises or the entry type is unknown.
    static AssetBundle::ObjectGroup Decode(AssetBundle& bundle, const std::string& entryName,
                                           std::vector<uint8_t> bytes);
};

}  // namespace slg::platform
