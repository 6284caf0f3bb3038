// UtilitiesZZ: map and server coordinates (server = map units x 10, truncated) and small presentation
// helpers the map scripts use: copies of objects, time texts, grey looks for UI, signed angles.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Vector2.h"

namespace slg::platform {
class AudioSource;
class SceneObject;
}  // namespace slg::platform

namespace slg {

struct ServerCoord {
    int32_t x = 0;
    int32_t y = 0;
};

class UtilitiesZZ {
  public:
    static ServerCoord CoorGameToServer(float X, float Y);
    static platform::Vector2 CoorServerToGame(int32_t X, int32_t Y);
    // A copy of `original` under `parent` keeping its local placement, active or not.
    static platform::SceneObject* CreateInstance(const platform::SceneObject* original,
                                                 platform::SceneObject* parent, bool isActive);
    // type 0: the local time of `time` seconds after 1970 as "HH:mm:ss"; other types: "".
    static std::string TimeToLongTime(int64_t time, int32_t type);
    // "[d天]HH:MM:SS" of a duration in seconds.
    static std::string TimeInSecToShowInString(double time);
    static void ChangeGray(platform::SceneObject* goRoot, bool bGray, bool onlySelf, bool bImage, bool bText);
    static void RecoverGray(platform::SceneObject* goRoot, bool onlySelf, bool bImage,
                            const std::string& ImgMaterialName, bool bText,
                            const std::string& TextMaterialName);
    // Degrees, counter-clockwise positive, between the x-y parts; logs both vectors.
    static float Vector2SignedAngle(const platform::Vector2& from, const platform::Vector2& to);
    // Plays the sound source (nothing for none).
    static void PlayAudio(platform::AudioSource* audioSource);
};

void RegisterUtilitiesZZ();

}  // namespace slg
