// UtilitiesZZ: coordinates, copies, time texts and grey looks.
#include "worldmap/UtilitiesZZ.h"

#include <fmt/format.h>

#include <cmath>

#include "assets/AB.h"
#include "platform/assets/AssetRefTraits.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Log.h"
#include "platform/reflect/Reflect.h"
#include "platform/runtime/LongTimeFormat.h"
#include "platform/scene/ObjectCloner.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace slg {

using platform::AssetRef;
using platform::Material;
using platform::SceneObject;

namespace {

// Stateless helpers, registered under string names at the end. Coordinates convert by a factor of
// ten, and a duration is split into days and clock parts. The grey look is a change of material:
// ChangeGray and RecoverGray choose one and pass it to SetMaterials, which gives it either to the
// root's own G component or to those found by the child search. An empty material is passed on as
// well, so a failed lookup still changes the graphics.
template <typename G>
void SetMaterials(SceneObject& root, bool onlySelf, const AssetRef<Material>& material) {
    if (onlySelf) {
        if (auto* own = root.GetComponent<G>()) own->SetMaterial(material);
        return;
    }
    for (G* graphic : root.GetComponentsInChildren<G>(true)) graphic->SetMaterial(material);
}

// Warns when the lookup fails but still returns the empty reference, which RecoverGray then
// assigns like any other.
AssetRef<Material> NamedMaterial(const std::string& name) {
    AssetRef<Material> material = AB::GetAssetMaterial("mat_common", name);
    if (!material) platform::Log::Warning("RecoverGray" + name + " is no find !!!");
    return material;
}

}  // namespace

// The casts cut toward zero instead of rounding: 12.39 becomes 123, and -1.29 becomes -12. The
// scaled values must fit in int32_t.
ServerCoord UtilitiesZZ::CoorGameToServer(float X, float Y) {
    return {static_cast<int32_t>(X * 10.0f), static_cast<int32_t>(Y * 10.0f)};
}

// Divides as float to keep the tenths: 123 gives 12.3. A position sent through both conversions
// loses what lies below a tenth, so 12.39 comes back as 12.3.
platform::Vector2 UtilitiesZZ::CoorServerToGame(int32_t X, int32_t Y) {
    return {static_cast<float>(X) / 10.0f, static_cast<float>(Y) / 10.0f};
}

// Returns null for a null original. A null parent is allowed and passes a null parent transform
// on.
SceneObject* UtilitiesZZ::CreateInstance(const SceneObject* original, SceneObject* parent, bool isActive) {
    if (!original) return nullptr;
    SceneObject* copy = platform::Instantiate(original, parent ? parent->transform() : nullptr, false);
    copy->SetActive(isActive);
    return copy;
}

std::string UtilitiesZZ::TimeToLongTime(int64_t time, int32_t type) {
    return type == 0 ? platform::LongTimeFormat::Local(time) : std::string();
}

// Each part is the remainder of the next larger unit, floored. For 93784 seconds, days are 1, the
// remainder 7384 gives 2 hours, 184 gives 3 minutes and 4 seconds are left: "1天02:03:04". Below
// one day the prefix is left out, and fractions of a second are dropped, so 3661.9 gives
// "01:01:01".
std::string UtilitiesZZ::TimeInSecToShowInString(double time) {
    const double days = std::floor(time / 86400.0);
    const double hours = std::floor(std::fmod(time, 86400.0) / 3600.0);
    const double minutes = std::floor(std::fmod(time, 3600.0) / 60.0);
    const double seconds = std::floor(std::fmod(time, 60.0));
    std::string text = days >= 1.0 ? fmt::format("{}天", static_cast<int64_t>(days)) : std::string();
    return text + fmt::format("{:02}:{:02}:{:02}", static_cast<int64_t>(hours), static_cast<int64_t>(minutes),
                              static_cast<int64_t>(seconds));
}

void UtilitiesZZ::ChangeGray(SceneObject* goRoot, bool bGray, bool onlySelf, bool bImage, bool bText) {
    if (!goRoot) {
        platform::Log::Warning("ChangeGray goRoot is null !!!");
        return;
    }
    // Stays empty when bGray is false, so the same assignments below then take the grey material
    // off again.
    AssetRef<Material> material;
    if (bGray) {
        material = AB::GetAssetMaterial("mat_common", "MatUIGray");
        if (!material) platform::Log::Warning("ChangeGray MatUIGray is no find !!!");
    }
    if (bImage) SetMaterials<platform::Image>(*goRoot, onlySelf, material);
    if (bText) SetMaterials<platform::Text>(*goRoot, onlySelf, material);
}

// Puts named materials back, one name for images and one for texts. A name is looked up only when
// its flag is set, so the name for a kind left out is ignored.
void UtilitiesZZ::RecoverGray(SceneObject* goRoot, bool onlySelf, bool bImage,
                              const std::string& ImgMaterialName, bool bText,
                              const std::string& TextMaterialName) {
    platform::Log::Warning("RecoverGray Start");
    if (!goRoot) {
        platform::Log::Warning("RecoverGray goRoot is null !!!");
        return;
    }
    if (bImage) SetMaterials<platform::Image>(*goRoot, onlySelf, NamedMaterial(ImgMaterialName));
    if (bText) SetMaterials<platform::Text>(*goRoot, onlySelf, NamedMaterial(TextMaterialName));
}

float UtilitiesZZ::Vector2SignedAngle(const platform::Vector2& from, const platform::Vector2& to) {
    platform::Log::Info("from:" + from.ToString() + "to:" + to.ToString());
    return platform::Vector2::SignedAngle(from, to);
}

void UtilitiesZZ::PlayAudio(platform::AudioSource* audioSource) {
    if (audioSource) audioSource->Play();
}

void RegisterUtilitiesZZ() {
    // Registered ahead of UtilitiesZZ, whose CoorGameToServer returns this type.
    platform::Reflect::Class<ServerCoord>("ServerCoord")
        .Field("x", &ServerCoord::x)
        .Field("y", &ServerCoord::y);
    platform::Reflect::Class<UtilitiesZZ>("UtilitiesZZ")
        .StaticMethod("CoorGameToServer", &UtilitiesZZ::CoorGameToServer)
        .StaticMethod("CoorServerToGame", &UtilitiesZZ::CoorServerToGame)
        .StaticMethod("CreateInstance", &UtilitiesZZ::CreateInstance)
        .StaticMethod("TimeToLongTime", &UtilitiesZZ::TimeToLongTime)
        .StaticMethod("TimeInSecToShowInString", &UtilitiesZZ::TimeInSecToShowInString)
        .StaticMethod("ChangeGray", &UtilitiesZZ::ChangeGray)
        .StaticMethod("RecoverGray", &UtilitiesZZ::RecoverGray)
        .StaticMethod("Vector2SignedAngle", &UtilitiesZZ::Vector2SignedAngle)
        .StaticMethod("PlayAudio", &UtilitiesZZ::PlayAudio);
}

}  // namespace slg
