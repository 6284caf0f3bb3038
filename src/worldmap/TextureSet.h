// TextureSet: named CPU-writable textures that the scripts paint fog and light squares into, each
// with an edge margin whose border pixels are mirrored outward so bilinear sampling at the inner
// area's border does not bleed.
//
// Each texture keeps its own margin width: textures made earlier keep painting with theirs after a
// later texture sets another. `edgeSize` still reports the last one set, for the scripts.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>

#include "platform/assets/AssetRef.h"
#include "platform/assets/Texture2D.h"
#include "platform/core/Color.h"
#include "platform/core/Color32.h"
#include "platform/runtime/MonoBehaviour.h"
#include "platform/scene/SceneObject.h"

namespace slg {

class TextureSet : public platform::MonoBehaviour {
  public:
    using Texture = platform::AssetRef<platform::Texture2D>;
    using Color = platform::Color;

    std::map<std::string, std::span<uint8_t>> datas;
    std::map<std::string, Texture> destTextures;
    std::map<std::string, int32_t> textureW;
    std::map<std::string, int32_t> textureH;
    int32_t edgeSize = 0;
    int32_t edgeLen = 1;

    Texture CreatTexture2D(int32_t w, int32_t h, int32_t format, bool bMinmap, const std::string& textureName,
                           int32_t _edgeSize);
    Texture CreatTexture2DByName(int32_t w, int32_t h, const std::string& textureName,
                                 const std::string& name, int32_t _edgeSize);
    int32_t MemsetDestTexture(const Color& c, const Color& d, const std::string& textureName);
    void MemsetEdgeTexture(const Color& c0, const Color& c1, const std::string& textureName, int32_t size);
    void SetTextureColorBySize(int32_t x, int32_t y, int32_t size, const Color& c,
                               const std::string& textureName);
    void SetTextureColorByWH(int32_t x, int32_t y, int32_t W, int32_t H, const Color& c,
                             const std::string& textureName);
    void SetEdgeColor(int32_t x, int32_t y, const Color& c, int32_t line, const std::string& textureName);
    void SetTextureColor(const std::string& idxs, const Color& c, const std::string& textureName);
    void Apply(const std::string& textureName);

    // Batch form: paints every square of the fog change list (LZ4Tool) in one call, state 0 in c0 and
    // any other state in c1, the square's cell (key mod side, key div side) as its inner corner.
    // Returns the number of squares painted; like the per-square call, no upload.
    int32_t SetTextureColorByFogChanges(const Color& c0, const Color& c1, const std::string& textureName);

    // Shows a texture over the map: a child object "<textureName>Plane" of this one with a flat square
    // (MapQuadMesh) from (x, z) to (x + size, z + size) at `height`, local to this object, whose
    // material ("Map/FogPlane", drawn transparent over the ground) samples the texture's inner area
    // only, so inner cell (i, j) of an n by n inner area covers the square's cell (i, j) of side
    // size / n. What the plane shows is what was last uploaded (Apply). Throws std::invalid_argument
    // for an unregistered name or a size that is not positive.
    platform::SceneObject* CreateMapPlane(const std::string& textureName, float x, float z, float size,
                                          float height);

    // The margin width a texture was made with (throws std::invalid_argument for an unknown name).
    int32_t EdgeSizeOf(const std::string& textureName) const;

  private:
    struct Target {
        platform::Texture2D* texture;
        int32_t width;
        int32_t height;
        int32_t edge;
    };

    static constexpr const char* kPlaneShader = "Map/FogPlane";
    static constexpr float kTransparentQueue = 3000.0f;

    Texture Register(const std::string& textureName, std::shared_ptr<platform::Texture2D> texture,
                     int32_t edge);
    // Null when the name is not registered.
    const Target* Find(const std::string& textureName) const;
    const Target& Require(const std::string& textureName, const char* operation) const;
    void PaintRect(const Target& target, const std::string& textureName, int32_t x, int32_t y, int32_t w,
                   int32_t h, platform::Color32 color);
    void MirrorEdge(const Target& target, int32_t x, int32_t y, platform::Color32 color, int32_t line);
    static void Put(const Target& target, int32_t x, int32_t y, platform::Color32 color);

    std::map<std::string, Target> targets_;
};

void RegisterTextureSet();

}  // namespace slg
