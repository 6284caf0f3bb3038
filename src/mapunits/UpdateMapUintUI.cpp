// UpdateMapUintUI: canvas badge parts, their alpha and the animation log lines.
#include "mapunits/UpdateMapUintUI.h"

#include <fmt/format.h>

#include "luahost/LuaHelp.h"
#include "platform/base/Log.h"
#include "platform/reflect/Reflect.h"

namespace slg {

// Draws the march badge with canvas images. SetIconLine splits one line object into the parts that
// SetIconLineDir and ApplyAlpha use later, and a null line empties all of them. Each step skips
// the parts that are not set, so a badge may have only some of them.
void UpdateMapUintUI::SetIconLine(platform::SceneObject* line) {
    iconLine = platform::Ref<platform::SceneObject>(line);
    iconLineTransform = platform::Ref<platform::Transform>(line ? line->transform() : nullptr);
    iconLineImg = platform::Ref<platform::Image>(line ? line->GetComponent<platform::Image>() : nullptr);
    // A line whose transform is not a RectTransform leaves this empty: it is still aimed but not
    // stretched.
    iconLineRect = platform::Ref<platform::RectTransform>(
        line ? dynamic_cast<platform::RectTransform*>(line->transform()) : nullptr);
}

void UpdateMapUintUI::SetIconLineDir(const platform::Vector3& finalPos) {
    AimLine(finalPos);
    // Only the height changes, to the distance to the end point: (3, 4, 0) gives 5. The width is
    // kept.
    if (platform::RectTransform* rect = iconLineRect.get())
        rect->SetSizeDelta(platform::Vector2(rect->sizeDelta().x, finalPos.magnitude()));
}

// The group gets its alpha as a whole; the icon, its background and the line are set one by one to
// the same value.
void UpdateMapUintUI::ApplyAlpha(float alpha) {
    if (platform::CanvasGroup* group = iconNameCanvasGroup.get()) LuaHelp::SetCanvasGroupAlpha(group, alpha);
    for (platform::Image* image : {iconSpr.get(), iconBgSpr.get(), iconLineImg.get()})
        if (image) LuaHelp::SetImageAlpha(image, alpha);
}

void UpdateMapUintUI::LogShowIcon(float iconFinalDegree) {
    platform::Log::Info(fmt::format("ShowIcon iconFinalDegree = {}", iconFinalDegree));
}

void UpdateMapUintUI::LogChangeIconDegree(float fromDegree, float toDegree) {
    platform::Log::Info(fmt::format("ChangeIconDegree fromDegree = {}, toDegree = {}", fromDegree, toDegree));
}

// iconLine and iconLineTransform come from MarchBadge, so they are not bound here.
void RegisterUpdateMapUintUI() {
    platform::Reflect::Class<UpdateMapUintUI>("UpdateMapUintUI")
        .Base<MarchBadge>()
        .Field("iconNameGroupTransform", &UpdateMapUintUI::iconNameGroupTransform)
        .Field("iconNameCanvasGroup", &UpdateMapUintUI::iconNameCanvasGroup)
        .Field("iconSpr", &UpdateMapUintUI::iconSpr)
        .Field("iconBgSpr", &UpdateMapUintUI::iconBgSpr)
        .Field("iconLineImg", &UpdateMapUintUI::iconLineImg)
        .Field("iconLineRect", &UpdateMapUintUI::iconLineRect)
        .Method("SetIconLine", &UpdateMapUintUI::SetIconLine)
        .Method("SetIconLineDir", &UpdateMapUintUI::SetIconLineDir);
}

}  // namespace slg
