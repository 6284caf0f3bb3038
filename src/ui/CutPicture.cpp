// CutPicture: photo files, the photo cache, the avatar upload and the screen capture.
#include "ui/CutPicture.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <vector>

#include "net/DC.h"
#include "platform/assets/AssetRefTraits.h"
#include "platform/assets/Resources.h"
#include "platform/assets/Texture2D.h"
#include "platform/base/Application.h"
#include "platform/base/Log.h"
#include "platform/codec/Base64.h"
#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/Display.h"
#include "platform/render/RenderTexture.h"

namespace slg {

namespace fs = std::filesystem;

namespace {

// Moves avatar photos between files, Base64 text and sprites. GetPicture and SetPicture share the
// same steps: get the bytes, decode them into a texture, wrap that in a centred sprite. SetPicture
// asks GetPicture for the cached file first and falls back to the text it was given. GetPicture
// leaves the reported size in static fields, shared by all callers. CaptureScreen and InitAvatar
// use two different files, so capturing does not by itself change what is sent.
constexpr int kShrink = 3;  // the captured avatar keeps every third pixel in both directions

// Gives nothing when the file cannot be opened or measured or is over the limit; an empty file
// gives an empty string. The size is checked before reading, so an oversized file is never loaded.
std::optional<std::string> ReadFile(const fs::path& path, size_t limit) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::error_code error;
    const auto size = fs::file_size(path, error);
    if (error || size > limit) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFile(const fs::path& path, const std::string& bytes) {
    // Written beside the target and renamed over it, so a reader never sees half a photo.
    const fs::path partial = path.string() + ".part";
    {
        // The inner block closes the stream before the rename below, so the data has left the
        // stream's buffer by then.
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) return false;
    }
    std::error_code error;
    fs::rename(partial, path, error);
    return !error;
}

std::shared_ptr<platform::Texture2D> DecodePhoto(const std::string& name, const std::string& bytes) {
    // The 2 by 2 size is only a starting value; callers read width and height after LoadImage has
    // taken in the picture.
    auto texture = std::make_shared<platform::Texture2D>(name, 2, 2);
    if (!texture->LoadImage(std::vector<uint8_t>(bytes.begin(), bytes.end()))) return nullptr;
    return texture;
}

platform::AssetRef<platform::Sprite> CentredSprite(const std::shared_ptr<platform::Texture2D>& texture) {
    const platform::Rect whole(0.0f, 0.0f, static_cast<float>(texture->width()),
                               static_cast<float>(texture->height()));
    auto sprite = platform::Sprite::Create(texture, whole, platform::Vector2(0.5f, 0.5f));
    // Kept in the asset store like a loaded asset, so a script holding only the returned sprite still
    // has it; unloading unused assets frees it once nothing shows it any more.
    platform::Resources::KeepLoose({texture, sprite});
    return platform::AssetRef<platform::Sprite>(sprite);
}

bool IsPlainFileName(const std::string& name) {
    // Refuses both kinds of separator, the two dot names and an embedded zero, which would cut the
    // path short in system calls. "a..b.jpg" passes, "../b.jpg" does not.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

}  // namespace

std::string CutPicture::UserPhotoFolder() {
    return platform::Application::persistentDataPath() + "/UserPhoto";
}

bool CutPicture::IsPlainUserId(const std::string& userId) {
    if (userId.empty() || userId.size() > kMaxUserIdLength) return false;
    // The unsigned type matters: isalnum is undefined for negative values, which a plain char can
    // hold for bytes above 127.
    for (const unsigned char c : userId)
        if (!std::isalnum(c) && c != '-' && c != '_') return false;
    return true;
}

bool CutPicture::IsDigest(const std::string& md5) {
    // An MD5 is 16 bytes, hence 32 hexadecimal digits; either letter case is accepted.
    if (md5.size() != 32) return false;
    for (const unsigned char c : md5)
        if (!std::isxdigit(c)) return false;
    return true;
}

platform::AssetRef<platform::Sprite> CutPicture::GetPicture(const std::string& filePath) {
    if (filePath.empty() || !fs::is_regular_file(filePath)) return {};
    platform::Log::Info("GetPicture Start " + filePath);
    const auto bytes = ReadFile(filePath, kMaxPhotoBytes);
    auto texture = bytes ? DecodePhoto(fs::path(filePath).filename().string(), *bytes) : nullptr;
    if (!texture) {
        platform::Log::Warning("GetPicture: no image in " + filePath);
        return {};
    }
    // Only the reported size has a floor: a photo 300 wide and 800 high reports 572 by 800, while
    // its sprite keeps the real size.
    PicHeight = std::max(texture->height(), kMinReportedSide);
    PicWidth = std::max(texture->width(), kMinReportedSide);
    platform::Log::Info("GetPicture Success " + filePath);
    return CentredSprite(texture);
}

platform::AssetRef<platform::Sprite> CutPicture::GetPicture2(const std::string& fileName) {
    const std::string folder = UserPhotoFolder();
    if (!fs::is_directory(folder)) return {};
    if (!IsPlainFileName(fileName)) {
        platform::Log::Warning("GetPicture2: refused file name " + fileName);
        return {};
    }
    return GetPicture(folder + "/" + fileName);
}

platform::AssetRef<platform::Sprite> CutPicture::SetPicture(const std::string& ImgInfo,
                                                            const std::string& userId,
                                                            const std::string& md5) {
    // Must come before the path is built, since both values become part of the file name.
    if (!IsPlainUserId(userId) || !IsDigest(md5)) {
        platform::Log::Warning("SetPicture: refused user id or digest");
        return {};
    }
    const std::string folder = UserPhotoFolder();
    std::error_code error;
    // A failure here is not fatal: the write further down then fails with a warning and the caller
    // still gets the sprite.
    fs::create_directories(folder, error);
    const std::string path = folder + "/" + userId + "_" + md5 + ".jpg";
    if (fs::exists(path)) {
        if (auto cached = GetPicture(path)) return cached;
        // A cached file that no longer decodes is replaced by the photo at hand.
        fs::remove(path, error);
    }
    // Base64 turns 3 bytes into 4 characters, so 4194304 bytes need at most (1398101 + 1) * 4 =
    // 5592408 characters. Longer text is refused before memory is spent on decoding it.
    if (ImgInfo.size() > (kMaxPhotoBytes / 3 + 1) * 4) {
        platform::Log::Warning("SetPicture: photo too large");
        return {};
    }
    const auto bytes = platform::Base64::TryDecode(ImgInfo);
    auto texture = bytes ? DecodePhoto(userId + "_" + md5, *bytes) : nullptr;
    if (!texture) {
        platform::Log::Warning("SetPicture: the photo is no image");
        return {};
    }
    // A failed write costs only the cache entry; the decoded photo is still returned, and a later
    // call has to decode it again.
    if (!WriteFile(path, *bytes)) platform::Log::Warning("SetPicture: could not write " + path);
    return CentredSprite(texture);
}

std::string CutPicture::InitAvatar() {
    const std::string path = platform::Application::persistentDataPath() + "/ScreenShot2.jpg";
    std::ifstream in(path, std::ios::binary);
    // ScreenShot2.jpg must already exist; unlike the photo loaders, which return an empty
    // reference, this throws to its caller.
    if (!in) throw std::runtime_error("InitAvatar: cannot read " + path);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw std::runtime_error("InitAvatar: cannot read " + path);
    in.close();
    platform::Log::Info("InitAvatar " + std::to_string(bytes.size()) + " bytes");
    // The server gets the Base64 text as the command's single argument, while the caller gets the
    // raw bytes.
    DC::WS(kAvatarCommand, std::vector<platform::Value>{platform::Value(platform::Base64::Encode(bytes))});
    return bytes;
}

std::string CutPicture::CaptureScreen(const platform::Rect& rect) {
    const auto screen = platform::Display::colorBuffer();
    const int width = static_cast<int>(rect.width);
    const int height = static_cast<int>(rect.height);
    // A side under 3 pixels would divide to 0 in the reduced image. Fractions are already cut off
    // here, so a width of 2.9 counts as 2 and is refused.
    if (width < kShrink || height < kShrink)
        throw std::invalid_argument("CaptureScreen: rectangle too small");
    platform::Texture2D capture("capture", width, height);
    const int left = static_cast<int>(rect.x);
    const int bottom = static_cast<int>(rect.y);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) capture.SetPixel32(x, y, screen->GetPixel(left + x, bottom + y));
    // Outside the circle becomes transparent white.
    const int r = width / 2;
    // The radius is half the width and serves both axes, so the rectangle has to be square. At
    // width 300, r is 150: corner (0, 0) gives 45000 > 22500 and is cleared, while (150, 0) gives
    // exactly 22500 and stays.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((r - x) * (r - x) + (r - y) * (r - y) > r * r)
                capture.SetPixel32(x, y, platform::Color32(255, 255, 255, 0));
    // Division drops leftover pixels, which also keeps the sampling in bounds: 301 pixels give
    // 100, and the last one reads position 297.
    platform::Texture2D small("avatar", width / kShrink, height / kShrink);
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x)
            small.SetPixel32(x, y, capture.GetPixel32(x * kShrink, y * kShrink));
    platform::Log::Info("CaptureScreen " + std::to_string(small.width()) + "x" +
                        std::to_string(small.height()));
    // JPG stores no alpha, so the white given to the cleared pixels is what appears around the
    // circle.
    const std::vector<uint8_t> jpg = small.EncodeToJPG();
    const std::string bytes(jpg.begin(), jpg.end());
    // The result is ignored: the caller gets the Base64 text even when the file could not be
    // written.
    WriteFile(platform::Application::persistentDataPath() + "/ScreenShot.jpg", bytes);
    return platform::Base64::Encode(bytes);
}

// The scripts reach the class through these names. CompressImage is bound to a lambda that accepts
// and ignores one value, as the C++ method takes none.
void RegisterCutPicture() {
    platform::Reflect::Class<CutPicture>("CutPicture")
        .StaticField("PicHeight", &CutPicture::PicHeight)
        .StaticField("PicWidth", &CutPicture::PicWidth)
        .StaticMethod("GetPicture", &CutPicture::GetPicture)
        .StaticMethod("GetPicture2", &CutPicture::GetPicture2)
        .StaticMethod("SetPicture", &CutPicture::SetPicture)
        .StaticMethod("GetHeight", &CutPicture::GetHeight)
        .StaticMethod("GetWidth", &CutPicture::GetWidth)
        .StaticMethod("InitAvatar", &CutPicture::InitAvatar)
        .StaticMethod("CaptureScreen", &CutPicture::CaptureScreen)
        .StaticMethod("CompressImage", [](const platform::Value&) {})
        .StaticMethod("GetPictureEditor", &CutPicture::GetPictureEditor);
}

}  // namespace slg
