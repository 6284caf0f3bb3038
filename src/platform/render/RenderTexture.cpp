// RenderTexture: lazy pixel storage and the temporary pool.
#include "platform/render/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/assets/AssetRefTraits.h"
#include "platform/reflect/Reflect.h"
#include "platform/base/Log.h"
#include "platform/base/Time.h"

namespace slg::platform {

namespace {
// Keeps every render class registered whenever this one is linked in.
}  // namespace

namespace {

// Holds the pixels of render targets and runs a shared pool that lends out temporary ones. A
// texture starts as just a size, depth and format; pixels() allocates the buffer, while Clear and
// GetPixel make do with the stored clear colour until then. GetTemporary lends a free pool entry
// with an equal descriptor or adds a new one, ReleaseTemporary marks it free again, and
// CollectTemporaries drops entries left free too long. The pool and the active target live in one
// process-wide State() that takes no lock.
struct PoolEntry {
    std::shared_ptr<RenderTexture> texture;
    bool inUse = false;
    // Set by ReleaseTemporary; it has no meaning while inUse is true.
    int releasedFrame = 0;
};

struct Pool {
    std::vector<PoolEntry> entries;
    AssetRef<RenderTexture> active;
};

// The function-local static is built on the first call, so the pool is ready even if another
// file's static initialiser asks for it.
Pool& State() {
    static Pool pool;
    return pool;
}

void CheckSide(int side) {
    if (side < 1 || side > RenderTexture::kMaxSide)
        throw std::invalid_argument("RenderTexture: side " + std::to_string(side) + " outside 1.." +
                                    std::to_string(RenderTexture::kMaxSide));
}

}  // namespace

RenderTexture::RenderTexture(int width, int height, int depth, RenderTextureFormat format)
    : Asset("RenderTexture"), width_(width), height_(height), depth_(depth), format_(format) {
    CheckSide(width);
    CheckSide(height);
    if (depth != 0 && depth != 16 && depth != 24 && depth != 32)
        throw std::invalid_argument("RenderTexture: depth bits must be 0, 16, 24 or 32");
}

std::shared_ptr<RenderTexture> RenderTexture::Make(int width, int height, int depth,
                                                   RenderTextureFormat format) {
    return std::make_shared<RenderTexture>(width, height, depth, format);
}

void RenderTexture::SetSize(int width, int height) {
    // Both sides are checked before the created_ test, so a bad size throws even on a created
    // texture, and the old size stays in place.
    CheckSide(width);
    CheckSide(height);
    if (created_) {
        Log::Warning("Setting the size of a created render texture is not supported: release it first");
        return;
    }
    width_ = width;
    height_ = height;
    pixels_.clear();
}

bool RenderTexture::Create() {
    created_ = true;
    return true;
}

void RenderTexture::Release() {
    created_ = false;
    // Swapping with an empty vector gives the memory back, which clear() would not, as it keeps
    // the capacity. Size, format and clear colour survive for the next use.
    std::vector<Color32>().swap(pixels_);
}

std::vector<Color32>& RenderTexture::pixels() {
    // Handing out the buffer counts as creation, also through the const overload, so SetSize
    // refuses from here until Release.
    created_ = true;
    const size_t count = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    // A buffer of the right length keeps its contents; a missing one is filled with the colour of
    // the last Clear.
    if (pixels_.size() != count) pixels_.assign(count, clearColor_);
    return pixels_;
}

void RenderTexture::Clear(const Color32& color) {
    clearColor_ = color;
    // Without a buffer the colour is only remembered, and pixels() applies it later, so clearing
    // an unused target allocates nothing.
    if (!pixels_.empty()) std::fill(pixels_.begin(), pixels_.end(), color);
}

Color32 RenderTexture::GetPixel(int x, int y) const {
    // Every pixel of a target without a buffer has the clear colour, so the answer needs no
    // allocation.
    if (pixels_.empty()) return clearColor_;
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

void RenderTexture::SetPixel(int x, int y, const Color32& color) {
    // Writes outside the texture are dropped, whereas GetPixel clamps. Testing before pixels()
    // also keeps a missed write from allocating the buffer.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels()[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = color;
}

Color RenderTexture::GetPixelBilinear(float u, float v) const {
    // Pixel centres lie at half steps, hence the 0.5. With width 4, u = 0.5 gives fx = 1.5, so x0
    // = 1 and tx = 0.5: pixels 1 and 2 in equal parts.
    const float fx = u * static_cast<float>(width_) - 0.5f;
    const float fy = v * static_cast<float>(height_) - 0.5f;
    // floor rather than a plain cast, which rounds towards zero: u = 0 gives fx = -0.5, so x0 = -1
    // and tx = 0.5. GetPixel clamps both -1 and 0 to column 0, and the edge colour comes out; a
    // cast would make tx negative.
    const int x0 = static_cast<int>(std::floor(fx));
    const int y0 = static_cast<int>(std::floor(fy));
    const float tx = fx - static_cast<float>(x0);
    const float ty = fy - static_cast<float>(y0);
    const Color a = Color::LerpUnclamped(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx);
    const Color b = Color::LerpUnclamped(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx);
    return Color::LerpUnclamped(a, b, ty);
}

AssetRef<RenderTexture> RenderTexture::active() {
    return State().active;
}
void RenderTexture::SetActive(const AssetRef<RenderTexture>& texture) {
    State().active = texture;
}

AssetRef<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depth,
                                                    RenderTextureFormat format) {
    return GetTemporary(RenderTextureDescriptor{width, height, depth, format});
}

AssetRef<RenderTexture> RenderTexture::GetTemporary(const RenderTextureDescriptor& d) {
    auto& entries = State().entries;
    for (PoolEntry& entry : entries) {
        // All four descriptor fields must be equal, so a request for Default does not pick up a
        // free ARGB32 texture. The reused texture keeps the pixels and filter mode of its last
        // user; a caller that needs a known picture has to clear it.
        if (!entry.inUse && !entry.texture->IsDestroyed() && entry.texture->descriptor() == d) {
            entry.inUse = true;
            return AssetRef<RenderTexture>(entry.texture);
        }
    }
    auto texture = Make(d.width, d.height, d.depthBufferBits, d.colorFormat);
    texture->SetName("TempBuffer " + std::to_string(entries.size()) + " " + std::to_string(d.width) + "x" +
                     std::to_string(d.height));
    // The 0 is a placeholder: CollectTemporaries looks at releasedFrame only once inUse is false,
    // and ReleaseTemporary sets both.
    entries.push_back({texture, true, 0});
    return AssetRef<RenderTexture>(texture);
}

void RenderTexture::ReleaseTemporary(const AssetRef<RenderTexture>& texture) {
    if (!texture) return;
    for (PoolEntry& entry : State().entries) {
        // Matched by object identity, since several pool entries may share one descriptor. The
        // entry stays in the pool with its buffer, ready for the next equal request.
        if (entry.texture.get() == texture.get()) {
            entry.inUse = false;
            entry.releasedFrame = Time::frameCount();
            return;
        }
    }
    Log::Warning("RenderTexture.ReleaseTemporary: not a temporary texture: " + texture->name());
}

void RenderTexture::CollectTemporaries(int frame) {
    // Destroyed textures go even while in use. A texture released in frame 100 survives frame 115
    // (115 - 100 = 15, not above 15) and goes in frame 116.
    std::erase_if(State().entries, [frame](const PoolEntry& e) {
        return e.texture->IsDestroyed() || (!e.inUse && frame - e.releasedFrame > kTemporaryLifetimeFrames);
    });
}

int RenderTexture::temporaryCount() {
    return static_cast<int>(State().entries.size());
}

int RenderTexture::releasedTemporaryCount() {
    return static_cast<int>(std::count_if(State().entries.begin(), State().entries.end(),
                                          [](const PoolEntry& e) { return !e.inUse; }));
}

void RenderTexture::ResetTemporaries() {
    // Drops the pool's hold on lent textures too; passing one to ReleaseTemporary afterwards only
    // logs the warning.
    State().entries.clear();
    State().active.reset();
}

void RenderTexture::Reflection::Register() {
    Reflect::Enum<RenderTextureFormat>("RenderTextureFormat")
        .Value("ARGB32", RenderTextureFormat::ARGB32)
        .Value("Depth", RenderTextureFormat::Depth)
        .Value("ARGBHalf", RenderTextureFormat::ARGBHalf)
        .Value("RGB565", RenderTextureFormat::RGB565)
        .Value("ARGB4444", RenderTextureFormat::ARGB4444)
        .Value("Default", RenderTextureFormat::Default)
        .Value("R8", RenderTextureFormat::R8);
    Reflect::Enum<FilterMode>("FilterMode")
        .Value("Point", FilterMode::Point)
        .Value("Bilinear", FilterMode::Bilinear)
        .Value("Trilinear", FilterMode::Trilinear);
    // Default arguments do not carry over to a registered callable, so New and GetTemporary are
    // registered once for each number of arguments scripts may pass.
    Reflect::Class<RenderTexture>("RenderTexture")
        .Base<Asset>()
        .Property("width", &RenderTexture::width)
        .Property("height", &RenderTexture::height)
        .Property("depth", &RenderTexture::depth)
        .Property("format", &RenderTexture::format)
        .Property("filterMode", &RenderTexture::filterMode, &RenderTexture::SetFilterMode)
        .Method("Create", &RenderTexture::Create)
        .Method("Release", &RenderTexture::Release)
        .Method("IsCreated", &RenderTexture::IsCreated)
        .StaticMethod(
            "New",
            [](int w, int h, int depth) { return AssetRef<RenderTexture>(RenderTexture::Make(w, h, depth)); })
        .StaticMethod("New",
                      [](int w, int h, int depth, RenderTextureFormat f) {
                          return AssetRef<RenderTexture>(RenderTexture::Make(w, h, depth, f));
                      })
        .StaticProperty("active", &RenderTexture::active, &RenderTexture::SetActive)
        .StaticMethod("GetTemporary", [](int w, int h) { return RenderTexture::GetTemporary(w, h); })
        .StaticMethod("GetTemporary",
                      [](int w, int h, int depth) { return RenderTexture::GetTemporary(w, h, depth); })
        .StaticMethod("GetTemporary",
                      [](int w, int h, int depth, RenderTextureFormat f) {
                          return RenderTexture::GetTemporary(w, h, depth, f);
                      })
        .StaticMethod("ReleaseTemporary", &RenderTexture::ReleaseTemporary);
}

}  // namespace slg::platform
