// LuaHelp's placement of map chunks: position, rotation, scale and physics layer in one call, so a
// script places a chunk without a dozen calls across the binding.
#include <stdexcept>

#include "luahost/LuaHelp.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace slg {

using platform::Transform;
using platform::Vector3;

namespace {
// Scripts hand over a scene object or any component of one (often its transform).
platform::SceneObject& SceneObjectOf(platform::Object* obj, const char* operation) {
    if (auto* object = dynamic_cast<platform::SceneObject*>(obj)) return *object;
    if (auto* component = dynamic_cast<platform::Component*>(obj); component && component->gameObject())
        return *component->gameObject();
    throw std::invalid_argument(std::string(operation) + ": the object is missing");
}

// `object` and every active object beneath it go on `layer`; inactive branches keep theirs.
void SetLayerOfActive(platform::SceneObject& object, int layer) {
    object.SetLayer(layer);
    Transform* transform = object.transform();
    for (int i = 0; i < transform->childCount(); ++i) {
        platform::SceneObject* child = transform->GetChild(i)->gameObject();
        if (child && child->activeSelf()) SetLayerOfActive(*child, layer);
    }
}
}  // namespace

void LuaHelp::SetMapChunckOne(platform::Object* obj, const Vector3& position, const Vector3& angles,
                              const Vector3& scale, float vx, float vy, float vr, float size, int layer) {
    platform::SceneObject& object = SceneObjectOf(obj, "SetMapChunckOne");
    Transform* transform = object.transform();
    transform->SetLocalPosition(position);
    transform->SetEulerAngles(angles);
    transform->SetLocalScale(scale);
    if (size > 0.0f) {
        // A chunk of edge `size` with its corner at (vx, vy) turns about its own centre.
        transform->RotateAround({vx + size / 2.0f, 0.0f, vy + size / 2.0f}, Vector3::up, vr);
    }
    SetLayerOfActive(object, layer);
}

void LuaHelp::ReturnMapChunckOne(platform::Object* obj, const Vector3& position, int layer) {
    platform::SceneObject& object = SceneObjectOf(obj, "ReturnMapChunckOne");
    object.transform()->SetLocalPosition(position);
    SetLayerOfActive(object, layer);
}

void LuaHelp::SetScale(platform::Object* o, float scale) {
    SceneObjectOf(o, "SetScale").transform()->SetLocalScale({scale, scale, scale});
}

void RegisterLuaHelpPlacement() {
    platform::Reflect::Class<LuaHelp>("LuaHelp")
        .StaticMethod("SetMapChunckOne", &LuaHelp::SetMapChunckOne)
        .StaticMethod("ReturnMapChunckOne", &LuaHelp::ReturnMapChunckOne)
        .StaticMethod("SetScale", &LuaHelp::SetScale);
}

}  // namespace slg
