// TextureSet: painting writes straight into the texture's CPU pixels (bottom row first, pixel index
// column + row * width) and uploads only on Apply or at the end of the two fill operations.
#include "worldmap/TextureSet.h"

#include <charconv>
#include <stdexcept>

#include "assets/AB.h"
#include "platform/assets/AssetRefTraits.h"
#include "platform/assets/Material.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Transform.h"
#include "worldmap/LZ4Tool.h"
#include "worldmap/MapQuadMesh.h"

namespace slg {

namespace {
// Keeps named textures and paints squares into their CPU pixels. Both creation calls end in
// Register, which fills the public maps and the private Target record that the painting code works
// from. Painting calls fetch that record through Find, where an unknown name is quietly ignored,
// or through Require, where it throws. PaintRect moves inner-area cells past the margin, writes
// the pixels and hands them to MirrorEdge, except in the light texture. A caller can therefore
// batch many squares and call Apply once before CreateMapPlane's plane shows them.
constexpr const char* kFogLight = "FogLight";
constexpr const char* kFogBundle = "mat_mapfog";

// An entry that is not a whole number counts as pixel 0.
int64_t ParsePixelIndex(std::string_view entry) {
    // from_chars accepts no leading space or plus sign, and a partly read entry such as "12x" is
    // turned down too, so both give 0. A minus sign is read, which leaves negative values for the
    // caller to drop.
    int64_t value = 0;
    const auto [end, error] = std::from_chars(entry.data(), entry.data() + entry.size(), value);
    if (error != std::errc() || end != entry.data() + entry.size()) return 0;
    return value;
}
}  // namespace

TextureSet::Texture TextureSet::Register(const std::string& textureName,
                                         std::shared_ptr<platform::Texture2D> texture, int32_t edge) {
    // Pointer and size are read before the texture is moved into ref. The Target holds only a raw
    // pointer, which is why Find checks the destTextures entry before handing one out.
    Target target{texture.get(), texture->width(), texture->height(), edge};
    Texture ref(std::move(texture));
    destTextures[textureName] = ref;
    // This span points into the texture's own pixels, so it is of use only while the texture
    // lives. Registering a name again replaces its entry in all five maps.
    datas[textureName] = target.texture->GetPixelData();
    textureW[textureName] = target.width;
    textureH[textureName] = target.height;
    targets_[textureName] = target;
    edgeSize = edge;
    return ref;
}

TextureSet::Texture TextureSet::CreatTexture2D(int32_t w, int32_t h, int32_t /*format*/, bool bMinmap,
                                               const std::string& textureName, int32_t _edgeSize) {
    // Every format the scripts ask for is held as 8-bit RGBA on the CPU side.
    auto texture =
        std::make_shared<platform::Texture2D>(textureName, w, h, platform::TextureFormat::RGBA32, bMinmap);
    return Register(textureName, std::move(texture), _edgeSize);
}

TextureSet::Texture TextureSet::CreatTexture2DByName(int32_t /*w*/, int32_t /*h*/,
                                                     const std::string& textureName, const std::string& name,
                                                     int32_t _edgeSize) {
    const auto source = AB::GetAssetTexture(kFogBundle, name);
    if (!source) throw std::invalid_argument("TextureSet: no texture " + name + " in " + kFogBundle);
    // The copy keeps the asset's own size: registering the requested one would let painting index
    // past the copy's pixels.
    auto copy = std::make_shared<platform::Texture2D>(textureName, source->width(), source->height());
    copy->CopyFrom(*source);
    return Register(textureName, std::move(copy), _edgeSize);
}

// A destroyed texture is treated like an unknown name. The returned pointer goes into targets_,
// and std::map keeps it valid while other names are added.
const TextureSet::Target* TextureSet::Find(const std::string& textureName) const {
    const auto it = targets_.find(textureName);
    if (it == targets_.end()) return nullptr;
    const auto texture = destTextures.find(textureName);
    if (texture == destTextures.end() || !texture->second) return nullptr;  // the texture was destroyed
    return &it->second;
}

const TextureSet::Target& TextureSet::Require(const std::string& textureName, const char* operation) const {
    const Target* target = Find(textureName);
    if (target == nullptr)
        throw std::invalid_argument(std::string("TextureSet.") + operation + ": no texture " + textureName);
    return *target;
}

int32_t TextureSet::EdgeSizeOf(const std::string& textureName) const {
    return Require(textureName, "EdgeSizeOf").edge;
}

// Pixels outside the texture are dropped here, so MirrorEdge may step past the border. In a
// texture 16 wide, (3, 2) is pixel 2 * 16 + 3 = 35 and starts at byte 140.
void TextureSet::Put(const Target& target, int32_t x, int32_t y, platform::Color32 color) {
    if (x < 0 || y < 0 || x >= target.width || y >= target.height) return;
    uint8_t* pixel = target.texture->GetPixelData().data() + (static_cast<size_t>(y) * target.width + x) * 4;
    pixel[0] = color.r, pixel[1] = color.g, pixel[2] = color.b, pixel[3] = color.a;
}

// Paints every pixel, margin included, except those whose four channels all equal d. The result is
// the pixel count of the whole texture, kept pixels included, or 0 for an unknown name.
int32_t TextureSet::MemsetDestTexture(const Color& c, const Color& d, const std::string& textureName) {
    const Target* target = Find(textureName);
    if (target == nullptr) return 0;
    const platform::Color32 paint(c);
    const platform::Color32 keep(d);
    auto pixels = target->texture->GetPixelData();
    for (size_t at = 0; at + 3 < pixels.size(); at += 4) {
        if (pixels[at] == keep.r && pixels[at + 1] == keep.g && pixels[at + 2] == keep.b &&
            pixels[at + 3] == keep.a) {
            continue;
        }
        pixels[at] = paint.r, pixels[at + 1] = paint.g, pixels[at + 2] = paint.b, pixels[at + 3] = paint.a;
    }
    target->texture->Apply();
    return target->width * target->height;
}

// Fills two nested rectangles, the inner one last, so that c0 is left as a ring `size` pixels wide
// around the inner area. With a 20 by 20 texture, edge 4 and size 1, r is 3: c0 covers 3 to 16,
// then c1 covers 4 to 15. A texture without a margin is left alone.
void TextureSet::MemsetEdgeTexture(const Color& c0, const Color& c1, const std::string& textureName,
                                   int32_t size) {
    const Target* target = Find(textureName);
    if (target == nullptr || target->edge <= 0) return;
    const int32_t e = target->edge;
    const int32_t r = e - size;
    const platform::Color32 ring(c0);
    const platform::Color32 inner(c1);
    for (int32_t i = r; i <= target->width - r - 1; ++i) {
        for (int32_t j = r; j <= target->height - r - 1; ++j) Put(*target, i, j, ring);
    }
    for (int32_t i = e; i <= target->width - e - 1; ++i) {
        for (int32_t j = e; j <= target->height - e - 1; ++j) Put(*target, i, j, inner);
    }
    target->texture->Apply();
}

// Paints a rectangle given in inner-area cells: cell (0, 0) is pixel (edge, edge). A rectangle
// that starts outside the inner area or has no extent paints nothing, while one that only runs
// over the far side is clipped.
void TextureSet::PaintRect(const Target& target, const std::string& textureName, int32_t x, int32_t y,
                           int32_t w, int32_t h, platform::Color32 color) {
    const int32_t e = target.edge;
    const int32_t innerW = target.width - 2 * e;
    const int32_t innerH = target.height - 2 * e;
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x >= innerW || y >= innerH) return;
    const bool light = textureName == kFogLight;
    // Light never touches the first inner row and column nor the margin; other textures paint up to
    // the texture's own border.
    const int32_t lowI = light ? e + 1 : 0;
    // For a 20 by 20 texture with edge 2 the inner area is 16 wide, so light is held to pixels 3
    // to 17, while other textures may run on to 19.
    const int32_t lowJ = light ? e + 1 : 0;
    const int32_t highI = light ? innerW + e : target.width;
    const int32_t highJ = light ? innerH + e : target.height;
    // The sum is taken in 64 bits so that a very large w or h is clipped instead of overflowing.
    const int64_t endI = std::min<int64_t>(int64_t{x} + w + e, highI);
    const int64_t endJ = std::min<int64_t>(int64_t{y} + h + e, highJ);
    uint8_t* pixels = target.texture->GetPixelData().data();
    for (int32_t i = std::max(x + e, lowI); i < endI; ++i) {
        for (int32_t j = std::max(y + e, lowJ); j < endJ; ++j) {
            uint8_t* pixel = pixels + (static_cast<size_t>(j) * target.width + i) * 4;
            // A pixel that already has the colour is skipped together with its mirroring.
            if (pixel[0] == color.r && pixel[1] == color.g && pixel[2] == color.b && pixel[3] == color.a)
                continue;
            pixel[0] = color.r, pixel[1] = color.g, pixel[2] = color.b, pixel[3] = color.a;
            if (!light) MirrorEdge(target, i, j, color, target.width);
        }
    }
}

void TextureSet::SetTextureColorBySize(int32_t x, int32_t y, int32_t size, const Color& c,
                                       const std::string& textureName) {
    PaintRect(Require(textureName, "SetTextureColorBySize"), textureName, x, y, size, size,
              platform::Color32(c));
}

void TextureSet::SetTextureColorByWH(int32_t x, int32_t y, int32_t W, int32_t H, const Color& c,
                                     const std::string& textureName) {
    PaintRect(Require(textureName, "SetTextureColorByWH"), textureName, x, y, W, H, platform::Color32(c));
}

void TextureSet::MirrorEdge(const Target& target, int32_t x, int32_t y, platform::Color32 color,
                            int32_t line) {
    const int32_t e = target.edge;
    const int32_t L = edgeLen;
    if (e <= 0 || L <= 0) return;
    // `line` is the width the caller gives; rows are judged against the texture's own height, so a
    // non-square texture mirrors its top border where it is.
    const int32_t dx = x == e ? -1 : (x == line - e - 1 ? 1 : 0);
    const int32_t dy = y == e ? -1 : (y == target.height - e - 1 ? 1 : 0);
    if (dx != 0) {
        for (int32_t t = 1; t <= L; ++t) Put(target, x + dx * t, y, color);
    }
    if (dy == 0) return;
    for (int32_t t = 1; t <= L; ++t) Put(target, x, y + dy * t, color);
    if (dx == 0) return;
    // Only a corner gets here. It fills the edgeLen by edgeLen block lying diagonally outside it,
    // which the two straight runs do not reach.
    for (int32_t t = 1; t <= L; ++t) {
        for (int32_t u = 1; u <= L; ++u) Put(target, x + dx * t, y + dy * u, color);
    }
}

// Here x and y are texture pixels with the margin counted, unlike the inner cells PaintRect takes,
// and the pixel itself is not written.
void TextureSet::SetEdgeColor(int32_t x, int32_t y, const Color& c, int32_t line,
                              const std::string& textureName) {
    MirrorEdge(Require(textureName, "SetEdgeColor"), x, y, platform::Color32(c), line);
}

// Paints a list of pixel indexes parted by semicolons, without mirroring. They count over the
// whole texture, margin included: with width 16, "35" is x = 35 % 16 = 3 and y = 35 / 16 = 2.
void TextureSet::SetTextureColor(const std::string& idxs, const Color& c, const std::string& textureName) {
    const Target* target = Find(textureName);
    if (target == nullptr) return;
    const platform::Color32 color(c);
    const int64_t pixelCount = int64_t{target->width} * target->height;
    std::string_view rest(idxs);
    while (!rest.empty()) {
        const size_t cut = rest.find(';');
        const std::string_view entry = rest.substr(0, cut);
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
        // Empty entries, as in "3;;7;", have to be skipped before parsing, which would turn them
        // into pixel 0.
        if (entry.empty()) continue;
        const int64_t index = ParsePixelIndex(entry);
        if (index < 0 || index >= pixelCount) continue;
        Put(*target, static_cast<int32_t>(index % target->width), static_cast<int32_t>(index / target->width),
            color);
    }
}

void TextureSet::Apply(const std::string& textureName) {
    const Target* target = Find(textureName);
    if (target != nullptr) target->texture->Apply();
}

int32_t TextureSet::SetTextureColorByFogChanges(const Color& c0, const Color& c1,
                                                const std::string& textureName) {
    const Target& target = Require(textureName, "SetTextureColorByFogChanges");
    const LZ4Tool& tool = LZ4Tool::Instance();
    const int32_t side = tool.scale;
    if (side < 1)
        throw std::invalid_argument("TextureSet.SetTextureColorByFogChanges: grid side is not positive");
    const platform::Color32 stateZero(c0);
    const platform::Color32 stateOther(c1);
    const auto& squares = tool.MapFogChangeInfos();
    for (const auto& square : squares) {
        // With side 100, idx 205 is cell (5, 2). PaintRect ignores squares that begin outside the
        // inner area, and the return value still counts them.
        PaintRect(target, textureName, square.idx % side, square.idx / side, square.size, square.size,
                  square.state == 0 ? stateZero : stateOther);
    }
    return static_cast<int32_t>(squares.size());
}

platform::SceneObject* TextureSet::CreateMapPlane(const std::string& textureName, float x, float z,
                                                  float size, float height) {
    const Target& target = Require(textureName, "CreateMapPlane");
    // Written as a negation so that NaN is refused as well.
    if (!(size > 0.0f)) throw std::invalid_argument("TextureSet.CreateMapPlane: size is not positive");
    const std::string name = textureName + "Plane";
    platform::SceneObject* plane = platform::SceneObject::Create(name);
    plane->transform()->SetParent(transform(), false);
    plane->AddComponent<platform::MeshFilter>()->SetSharedMesh(
        platform::AssetRef<platform::Mesh>(MakeMapQuadMesh(name, x, z, x + size, z + size, height)));
    auto material = std::make_shared<platform::Material>(name, kPlaneShader);
    material->SetFloat("_Queue", kTransparentQueue);
    material->SetTexture(platform::Material::kMainTex, destTextures[textureName]);
    const auto w = static_cast<float>(target.width), h = static_cast<float>(target.height);
    const auto e = static_cast<float>(target.edge);
    // Offset and scale keep the margin out of the picture: for a 20 by 20 texture with edge 2,
    // sampling starts at 0.1 and spans 0.8, which is pixels 2 to 17.
    material->SetMainTextureOffset({e / w, e / h});
    material->SetMainTextureScale({(w - 2.0f * e) / w, (h - 2.0f * e) / h});
    plane->AddComponent<platform::MeshRenderer>()->SetSharedMaterial(
        platform::AssetRef<platform::Material>(std::move(material)));
    return plane;
}

void RegisterTextureSet() {
    using platform::Reflect;
    using Text = const std::string&;
    using C = const platform::Color&;
    Reflect::Class<TextureSet>("TextureSet")
        .Base<platform::MonoBehaviour>()
        .Field("edgeSize", &TextureSet::edgeSize, false)
        .Field("edgeLen", &TextureSet::edgeLen, false)
        .Field("destTextures", &TextureSet::destTextures, false)
        .Field("textureW", &TextureSet::textureW, false)
        .Field("textureH", &TextureSet::textureH, false)
        .Method("CreatTexture2D", &TextureSet::CreatTexture2D)
        .Method("CreatTexture2DByName", &TextureSet::CreatTexture2DByName)
        .Method("MemsetDestTexture", &TextureSet::MemsetDestTexture)
        .Method("MemsetEdgeTexture", &TextureSet::MemsetEdgeTexture)
        .Method("SetTextureColorBySize", &TextureSet::SetTextureColorBySize)
        .Method("SetTextureColorByWH", &TextureSet::SetTextureColorByWH)
        .Method("SetEdgeColor", &TextureSet::SetEdgeColor)
        .Method("SetTextureColor",
                [](TextureSet& s, Text idxs, C c, Text name) { s.SetTextureColor(idxs, c, name); })
        .Method("Apply", &TextureSet::Apply)
        .Method("SetTextureColorByFogChanges", &TextureSet::SetTextureColorByFogChanges)
        .Method("EdgeSizeOf", &TextureSet::EdgeSizeOf)
        .Method("CreateMapPlane", &TextureSet::CreateMapPlane);
}

}  // namespace slg
