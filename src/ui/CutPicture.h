// CutPicture: avatar photos. Loads photos from files, keeps the photos the server sends in the
// "/UserPhoto" cache of the persistent folder (one file per user id and MD5), sends the prepared avatar
// "/ScreenShot2.jpg" to the server, and captures a circular avatar from the screen into
// "/ScreenShot.jpg".
//
// Cache names come from the server: only plain user ids (letters, digits, "-" and "_") and 32-digit
// hexadecimal digests make a file name, so no id can reach outside the cache folder. A photo is written
// only after it decoded as an image, and photos larger than kMaxPhotoBytes are refused.
#pragma once

#include <cstdint>
#include <string>

#include "platform/assets/AssetRef.h"
#include "platform/assets/Sprite.h"
#include "platform/core/Rect.h"

namespace slg {

class CutPicture {
  public:
    static constexpr int kMinReportedSide = 572;
    static constexpr size_t kMaxPhotoBytes = 4u * 1024u * 1024u;
    static constexpr size_t kMaxUserIdLength = 64;
    static constexpr int kAvatarCommand = 162;

    static inline int PicHeight = 0;  // height of the last loaded photo, at least 572
    static inline int PicWidth = 0;   // width of the last loaded photo, at least 572

    // A centred sprite of the image file; none for an empty path, a missing file or no image.
    static platform::AssetRef<platform::Sprite> GetPicture(const std::string& filePath);
    // GetPicture of a plain file name inside "/UserPhoto"; none when the folder does not exist.
    static platform::AssetRef<platform::Sprite> GetPicture2(const std::string& fileName);
    // The cached photo of that user and digest, or the photo in `ImgInfo` (Base64) stored first.
    static platform::AssetRef<platform::Sprite> SetPicture(const std::string& ImgInfo,
                                                           const std::string& userId, const std::string& md5);
    static int GetHeight() { return PicHeight; }
    static int GetWidth() { return PicWidth; }
    // Sends "/ScreenShot2.jpg" to the server (command 162) and returns its bytes; a read failure throws.
    static std::string InitAvatar();
    // The square screen rectangle cut to a circle, at a third of its size, as JPG in Base64 (also
    // written to "/ScreenShot.jpg").
    static std::string CaptureScreen(const platform::Rect& rect);
    // Kept for the scripts that call them; they do nothing.
    static void CompressImage() {}
    static void GetPictureEditor() {}

    static std::string UserPhotoFolder();
    static bool IsPlainUserId(const std::string& userId);
    static bool IsDigest(const std::string& md5);
};

void RegisterCutPicture();

}  // namespace slg
