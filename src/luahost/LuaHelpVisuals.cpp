// LuaHelp's colours, alphas and texts of visuals: one family for images, labels, text meshes, sprite
// renderers and canvas groups, each setter changing only what it names.
#include <stdexcept>
#include <string>

#include "luahost/LuaHelp.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace slg {

using platform::Color;

namespace {
// Turns a pointer from a script into a reference, or throws with the operation's name in front, as
// in "SetTextTxt: the object is missing". Each accessor below goes through it before touching its
// visual, so a null never gets dereferenced. The name is typed by hand at each call and has to be
// kept in step when a method is renamed.
template <typename T>
T& Present(T* visual, const char* operation) {
    if (!visual) throw std::invalid_argument(std::string(operation) + ": the object is missing");
    return *visual;
}

// Works for any type with a color() getter and a SetColor() setter, which here means images,
// labels and sprite renderers. TextMesh exposes its colour as a plain field and so does without
// it.
template <typename G>
void SetGraphicAlpha(G& graphic, float alpha) {
    // The colour is read first and written back whole, so red, green and blue survive: (0.2, 0.4,
    // 0.6, 1) with alpha 0.5 becomes (0.2, 0.4, 0.6, 0.5). The alpha is passed on without a range
    // check.
    Color c = graphic.color();
    c.a = alpha;
    graphic.SetColor(c);
}
}  // namespace

Color LuaHelp::GetImageColor(platform::Image* img) {
    // The colour is returned by value, so changing the result leaves the image as it was; a script
    // has to hand it back through SetImageColor.
    return Present(img, "GetImageColor").color();
}

void LuaHelp::SetImageColor(platform::Image* image, float r, float g, float b, float a) {
    // All four channels are replaced, alpha included, and none is limited to a range here. To fade
    // an image while keeping its tint, SetImageAlpha is the one to call.
    Present(image, "SetImageColor").SetColor({r, g, b, a});
}

void LuaHelp::SetImageAlpha(platform::Image* image, float alpha) {
    SetGraphicAlpha(Present(image, "SetImageAlpha"), alpha);
}

Color LuaHelp::GetTextColor(platform::Text* txt) {
    return Present(txt, "GetTextColor").color();
}

void LuaHelp::SetTextColor(platform::Text* text, float r, float g, float b, float a) {
    Present(text, "SetTextColor").SetColor({r, g, b, a});
}

void LuaHelp::SetTextAlpha(platform::Text* text1, float alpha) {
    SetGraphicAlpha(Present(text1, "SetTextAlpha"), alpha);
}

void LuaHelp::SetTextTxt(platform::Text* txt, const std::string& str) {
    // Replaces the whole text and leaves the label's colour alone.
    Present(txt, "SetTextTxt").SetText(str);
}

Color LuaHelp::GetTextMeshColor(platform::TextMesh* txt) {
    return Present(txt, "GetTextMeshColor").color;
}

void LuaHelp::SetTextMeshColor(platform::TextMesh* text, float r, float g, float b, float a) {
    // A direct assignment to the field, with no setter call in between, unlike the image, label
    // and sprite versions.
    Present(text, "SetTextMeshColor").color = {r, g, b, a};
}

void LuaHelp::SetTextMeshAlpha(platform::TextMesh* text1, float alpha) {
    // Only the alpha member is written, so the other three channels need no reading and writing
    // back.
    Present(text1, "SetTextMeshAlpha").color.a = alpha;
}

void LuaHelp::SetTextMeshTxt(platform::TextMesh* txt, const std::string& str) {
    Present(txt, "SetTextMeshTxt").text = str;
}

Color LuaHelp::GetSpriteRendererColor(platform::SpriteRenderer* spr) {
    return Present(spr, "GetSpriteRendererColor").color();
}

void LuaHelp::SetSpriteRendererColor(platform::SpriteRenderer* spr, float r, float g, float b, float a) {
    Present(spr, "SetSpriteRendererColor").SetColor({r, g, b, a});
}

void LuaHelp::SetSpriteRendererAlpha(platform::SpriteRenderer* spr, float alpha) {
    // The null check runs before SetGraphicAlpha is entered, since that helper takes a reference
    // and cannot test for a missing object itself.
    SetGraphicAlpha(Present(spr, "SetSpriteRendererAlpha"), alpha);
}

float LuaHelp::GetCanvasGroupAlpha(platform::CanvasGroup* canvasGroup) {
    return Present(canvasGroup, "GetCanvasGroupAlpha").alpha();
}

void LuaHelp::SetCanvasGroupAlpha(platform::CanvasGroup* canvasGroup, float a) {
    // A canvas group is handled through a single alpha rather than a colour, so there are no other
    // channels to preserve.
    Present(canvasGroup, "SetCanvasGroupAlpha").SetAlpha(a);
}

void RegisterLuaHelpVisuals() {
    // The strings are the names under which the methods are registered for scripts; renaming a C++
    // method without its string leaves the registered name unchanged. Present and SetGraphicAlpha
    // are internal helpers and are not registered.
    platform::Reflect::Class<LuaHelp>("LuaHelp")
        .StaticMethod("GetImageColor", &LuaHelp::GetImageColor)
        .StaticMethod("SetImageColor", &LuaHelp::SetImageColor)
        .StaticMethod("SetImageAlpha", &LuaHelp::SetImageAlpha)
        .StaticMethod("GetTextColor", &LuaHelp::GetTextColor)
        .StaticMethod("SetTextColor", &LuaHelp::SetTextColor)
        .StaticMethod("SetTextAlpha", &LuaHelp::SetTextAlpha)
        .StaticMethod("SetTextTxt", &LuaHelp::SetTextTxt)
        .StaticMethod("GetTextMeshColor", &LuaHelp::GetTextMeshColor)
        .StaticMethod("SetTextMeshColor", &LuaHelp::SetTextMeshColor)
        .StaticMethod("SetTextMeshAlpha", &LuaHelp::SetTextMeshAlpha)
        .StaticMethod("SetTextMeshTxt", &LuaHelp::SetTextMeshTxt)
        .StaticMethod("GetSpriteRendererColor", &LuaHelp::GetSpriteRendererColor)
        .StaticMethod("SetSpriteRendererColor", &LuaHelp::SetSpriteRendererColor)
        .StaticMethod("SetSpriteRendererAlpha", &LuaHelp::SetSpriteRendererAlpha)
        .StaticMethod("GetCanvasGroupAlpha", &LuaHelp::GetCanvasGroupAlpha)
        .StaticMethod("SetCanvasGroupAlpha", &LuaHelp::SetCanvasGroupAlpha);
}

}  // namespace slg
