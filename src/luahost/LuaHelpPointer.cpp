// LuaHelp's pointer and screen tests: what lies under the pointer on the UI, and the pointer held to
// the screen.
#include <algorithm>

#include "luahost/LuaHelp.h"
#include "platform/reflect/Reflect.h"
#include "platform/runtime/Input.h"
#include "platform/runtime/Screen.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/events/EventSystem.h"
#include "platform/ui/events/PointerEventData.h"
#include "platform/ui/events/RaycastResult.h"

namespace slg {

using platform::Input;
using platform::Screen;
using platform::Vector3;

namespace {
// A full-screen layer that dims what lies beneath a dialog: a hit on it alone is not "over the UI".
constexpr const char* kBlankMaskLayer = "BlankMaskLayer";
// A full-screen layer of a screen that is itself UI: it counts as one object above the map.
constexpr const char* kBlankUIMaskLayer = "BlankUIMaskLayer";

bool Named(const platform::RaycastResult& hit, const char* name) {
    const platform::SceneObject* object = hit.gameObject.get();
    return object && object->name() == name;
}
}  // namespace

Vector3 LuaHelp::PointerPosition() {
    if (Input::touchCount() > 0) {
        const platform::Vector2 touch = Input::GetTouch(0).position;
        return {touch.x, touch.y, 0.0f};
    }
    return Input::mousePosition();
}

std::vector<platform::RaycastResult> LuaHelp::UiHitsUnderPointer() {
    std::vector<platform::RaycastResult> hits;
    platform::EventSystem* events = platform::EventSystem::current();
    if (!events) return hits;
    platform::PointerEventData pointer(events);
    const Vector3 position = PointerPosition();
    pointer.position = {position.x, position.y};
    events->RaycastAll(pointer, hits);
    return hits;
}

bool LuaHelp::IsPointerOverSceneObject() {
    const auto hits = UiHitsUnderPointer();
    const bool blankMask = std::any_of(hits.begin(), hits.end(), [](const platform::RaycastResult& hit) {
        return Named(hit, kBlankMaskLayer);
    });
    return blankMask ? hits.size() > 1 : !hits.empty();
}

int LuaHelp::PointerOverSceneObjectCount() {
    const auto hits = UiHitsUnderPointer();
    for (std::size_t i = 0; i < hits.size(); ++i) {
        // Topmost first: the objects above a blank mask are the ones over the UI.
        if (Named(hits[i], kBlankMaskLayer)) return i == 0 ? -1 : static_cast<int>(i);
        if (Named(hits[i], kBlankUIMaskLayer)) return static_cast<int>(i) + 1;
    }
    return static_cast<int>(hits.size());
}

bool LuaHelp::IsOutSideScreen() {
    const Vector3 p = PointerPosition();
    const bool inside = p.x >= 0.0f && p.y >= 0.0f && p.x < static_cast<float>(Screen::width()) &&
                        p.y < static_cast<float>(Screen::height());
    return !inside;
}

float LuaHelp::fitMinMax(float x, float min, float max) {
    // The maximum first: a minimum above the maximum wins.
    if (x > max) x = max;
    if (x < min) x = min;
    return x;
}

Vector3 LuaHelp::getFitMousePos() {
    Vector3 p = PointerPosition();
    p.x = fitMinMax(p.x, 0.0f, static_cast<float>(Screen::width()));
    p.y = fitMinMax(p.y, 0.0f, static_cast<float>(Screen::height()));
    return p;
}

void RegisterLuaHelpPointer() {
    platform::Reflect::Class<LuaHelp>("LuaHelp")
        .StaticMethod("IsPointerOverSceneObject", &LuaHelp::IsPointerOverSceneObject)
        .StaticMethod("PointerOverSceneObjectCount", &LuaHelp::PointerOverSceneObjectCount)
        .StaticMethod("IsOutSideScreen", &LuaHelp::IsOutSideScreen)
        .StaticMethod("fitMinMax", &LuaHelp::fitMinMax)
        .StaticMethod("getFitMousePos", &LuaHelp::getFitMousePos);
}

}  // namespace slg
