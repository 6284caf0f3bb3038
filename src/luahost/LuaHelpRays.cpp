// LuaHelp's ray casts from the main camera through the pointer, the sphere sweep the map's unit
// picking uses, and the map camera's placement helpers.
#include <cmath>
#include <stdexcept>

#include "luahost/LuaHelp.h"
#include "platform/physics/Physics.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Screen.h"

namespace slg {

using platform::Physics;
using platform::Ray;
using platform::RaycastHit;
using platform::Vector3;

namespace {
// Multiplier from degrees to the radians std::sin and std::cos expect: 180 becomes about
// 3.1415926.
constexpr float kDegreesToRadians = 0.017453292f;
// TryGetRaycastHit looks this far for the touched object.
constexpr float kTouchRayLength = 1000.0f;

// Every cast that starts at a screen point gets its camera here, so a scene without a main camera
// raises an error instead of dereferencing null. SphereCastAll takes its origin from the caller
// and needs no camera.
platform::Camera& MainCamera() {
    platform::Camera* camera = platform::Camera::main();
    if (!camera) throw std::runtime_error("LuaHelp: there is no main camera to cast rays from");
    return *camera;
}

RaycastHit Nearest(const Ray& ray, float distance, int mask) {
    RaycastHit hit;
    // A miss returns a fresh hit, so nothing the failed cast may have left in `hit` reaches the
    // caller.
    if (!Physics::Raycast(ray, hit, distance, mask)) return RaycastHit{};
    return hit;
}
}  // namespace

Ray LuaHelp::GetRay() {
    return MainCamera().ScreenPointToRay(getFitMousePos());
}

RaycastHit LuaHelp::RayCast(int mask, float distance) {
    // The order of distance and mask is swapped here: int and float convert to each other
    // implicitly, so a mix-up would still compile.
    return Nearest(GetRay(), distance, mask);
}

std::vector<RaycastHit> LuaHelp::RayCastAll(int mask, float distance) {
    return Physics::RaycastAll(GetRay(), distance, mask);
}

RaycastHit LuaHelp::TryGetRaycastHit(const platform::Vector2& touch, int mask) {
    // Held to the screen as getFitMousePos does for the pointer: on a screen 1080 wide, x = 1200
    // becomes 1080 and x = -5 becomes 0.
    const Vector3 point{fitMinMax(touch.x, 0.0f, static_cast<float>(platform::Screen::width())),
                        fitMinMax(touch.y, 0.0f, static_cast<float>(platform::Screen::height())), 0.0f};
    return Nearest(MainCamera().ScreenPointToRay(point), kTouchRayLength, mask);
}

std::vector<RaycastHit> LuaHelp::SphereCastAll(const Vector3& pos, float angle, float distance, float radius,
                                               int layerMask) {
    const float a = angle * kDegreesToRadians;
    // The ray runs from `p` through `pos`, starting at `pos`. With pos (3, 0, 20), angle 30 and
    // distance 10, p is (3, 5, 11.34) and the direction (0, -5, 8.66). `distance` only shapes that
    // direction; the sweep itself has no length limit.
    const Vector3 p{pos.x, std::sin(a) * distance, pos.z - std::cos(a) * distance};
    return Physics::SphereCastAll(Ray(pos, pos - p), radius, Physics::kInfinity, layerMask);
}

Vector3 LuaHelp::GetCameraPosByTarget(float height, const Vector3& Target) {
    // Height 10 over a target at z = 50 puts the camera at z = 50 - 11.106 = 38.894. Target.y
    // plays no part.
    return {Target.x, height, Target.z - height * kCameraHeightToDistance};
}

Vector3 LuaHelp::GetMapPosByCamera(const Vector3& CameraPos) {
    // Undoes the z offset of GetCameraPosByTarget: y = 10 and z = 38.894 give z = 50 again. The y
    // returned is still the camera's height, not the target's.
    return {CameraPos.x, CameraPos.y, CameraPos.z + CameraPos.y * kCameraHeightToDistance};
}

void RegisterLuaHelpRays() {
    platform::Reflect::Class<LuaHelp>("LuaHelp")
        .StaticMethod("GetRay", &LuaHelp::GetRay)
        .StaticMethod("RayCast", &LuaHelp::RayCast)
        .StaticMethod("RayCastAll", &LuaHelp::RayCastAll)
        .StaticMethod("TryGetRaycastHit", &LuaHelp::TryGetRaycastHit)
        .StaticMethod("SphereCastAll", &LuaHelp::SphereCastAll)
        .StaticMethod("GetCameraPosByTarget", &LuaHelp::GetCameraPosByTarget)
        .StaticMethod("GetMapPosByCamera", &LuaHelp::GetMapPosByCamera);
}

}  // namespace slg
