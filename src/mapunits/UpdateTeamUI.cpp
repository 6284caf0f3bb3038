// UpdateTeamUI: world-sprite badge parts and their alpha.
#include "mapunits/UpdateTeamUI.h"

#include "luahost/LuaHelp.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/TextMesh.h"

namespace slg {

// Supplies the world-sprite parts behind the shared badge logic: the transform that carries icon
// and name, the tether line and the way alpha is applied. Awake runs the base first and then
// caches the node's transform, which Badge hands to the base; without a node it stays empty. The
// line is not set here but comes through SetIconLine.
void UpdateTeamUI::Awake() {
    MarchBadge::Awake();
    if (platform::SceneObject* node = iconAndNameNode.get())
        iconAndNameTransform = platform::Ref<platform::Transform>(node->transform());
}

void UpdateTeamUI::SetIconLine(platform::SceneObject* line) {
    iconLine = platform::Ref<platform::SceneObject>(line);
    // The three references change together, so a null line clears them all and SetIconLineDir then
    // does nothing.
    iconLineTransform = platform::Ref<platform::Transform>(line ? line->transform() : nullptr);
    iconLineSpr = platform::Ref<platform::SpriteRenderer>(
        line ? line->GetComponent<platform::SpriteRenderer>() : nullptr);
}

void UpdateTeamUI::SetIconLineDir(const platform::Vector3& finalPos) {
    if (!iconLine) return;
    AimLine(finalPos);
    // The offset's length becomes the sprite's height and the width stays: an offset of (3, 4, 0)
    // gives height 5.
    if (platform::SpriteRenderer* line = iconLineSpr.get())
        line->SetSize(platform::Vector2(line->size().x, finalPos.magnitude()));
}

void UpdateTeamUI::SetNodeAlpha(platform::SceneObject* gRoot, float alpha) {
    if (!gRoot) return;
    for (platform::SpriteRenderer* sprite : gRoot->GetComponentsInChildren<platform::SpriteRenderer>(true))
        LuaHelp::SetSpriteRendererAlpha(sprite, alpha);
    for (platform::TextMesh* text : gRoot->GetComponentsInChildren<platform::TextMesh>(true))
        LuaHelp::SetTextMeshAlpha(text, alpha);
}

void UpdateTeamUI::ApplyAlpha(float alpha) {
    SetNodeAlpha(iconAndNameNode.get(), alpha);
    // SetNodeAlpha reaches only what lies under iconAndNameNode, so the line's own renderer is set
    // here.
    if (platform::SpriteRenderer* line = iconLineSpr.get()) LuaHelp::SetSpriteRendererAlpha(line, alpha);
}

void RegisterUpdateTeamUI() {
    // SetNodeAlpha is registered as static, so scripts can fade a node without having a badge.
    platform::Reflect::Class<UpdateTeamUI>("UpdateTeamUI")
        .Base<MarchBadge>()
        .Field("iconAndNameNode", &UpdateTeamUI::iconAndNameNode)
        .Field("iconAndNameTransform", &UpdateTeamUI::iconAndNameTransform, false)
        .Field("iconLineSpr", &UpdateTeamUI::iconLineSpr, false)
        .Method("SetIconLine", &UpdateTeamUI::SetIconLine)
        .Method("SetIconLineDir", &UpdateTeamUI::SetIconLineDir)
        .StaticMethod("SetNodeAlpha", &UpdateTeamUI::SetNodeAlpha);
}

}  // namespace slg
