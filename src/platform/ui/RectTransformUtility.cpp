// RectTransformUtility: plane intersections and pixel snapping.
#include "platform/ui/RectTransformUtility.h"

#include <cmath>

#include "platform/core/Plane.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/Camera.h"
#include "platform/scene/RectTransform.h"
#include "platform/ui/Canvas.h"

namespace slg::platform {

// Converts between screen points, world points and a rectangle's local coordinates, keeping no
// state. The hit test is a chain: RectangleContainsScreenPoint asks for a local point, which needs
// a world point, which is where the ray from ScreenPointToRay meets the rectangle's plane. A
// failed intersection comes back through the chain as false. Pixel snapping goes from local to
// world to screen, rounds there, and returns through the same chain.
Ray RectTransformUtility::ScreenPointToRay(const Camera* camera, const Vector2& screenPoint) {
    if (camera) return camera->ScreenPointToRay(screenPoint);
    // The start depth does not limit what can be hit, because the plane intersection accepts
    // negative distances as well.
    return Ray(Vector3(screenPoint.x, screenPoint.y, -100.0f), Vector3::forward);
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect,
                                                              const Vector2& screenPoint,
                                                              const Camera* camera, Vector3& worldPoint) {
    const Ray ray = ScreenPointToRay(camera, screenPoint);
    const Vector3 normal = rect.rotation() * Vector3::back;
    const float facing = Vector3::Dot(normal, ray.direction);
    // A ray parallel to the plane has no single meeting point, and the division below would blow
    // up; worldPoint is left untouched.
    if (std::fabs(facing) < 1e-12f) return false;
    // Solves the plane equation for the distance along the ray. For an unrotated rectangle at z =
    // 0 and an overlay ray from z = -100, facing is -1 and the dot product -100, so the distance
    // is 100. The normal's sign cancels out, so a rectangle seen from behind works too.
    const float distance = Vector3::Dot(normal, rect.position() - ray.origin) / facing;
    worldPoint = ray.GetPoint(distance);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                              const Vector2& screenPoint,
                                                              const Camera* camera, Vector2& localPoint) {
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
    const Vector3 local = rect.InverseTransformPoint(world);
    // The point lies on the rectangle's plane, so its local z is zero apart from rounding and can
    // be dropped.
    localPoint = {local.x, local.y};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, const Vector2& screenPoint,
                                                        const Camera* camera, const Vector4& padding) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
    const Rect r = rect.rect();
    // The test runs in local space, so it holds for rotated and scaled rectangles, and padding is
    // in local units. Points on an edge count as inside. Padding wider than the rectangle lets
    // nothing pass: 0..100 with 60 on both sides gives xMin 60 and xMax 40.
    const float xMin = r.xMin() + padding.x;
    const float yMin = r.yMin() + padding.y;
    const float xMax = r.xMax() - padding.z;
    const float yMax = r.yMax() - padding.w;
    return local.x >= xMin && local.x <= xMax && local.y >= yMin && local.y <= yMax;
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, const Vector3& worldPoint) {
    if (!camera) return {worldPoint.x, worldPoint.y};
    const Vector3 screen = camera->WorldToScreenPoint(worldPoint);
    return {screen.x, screen.y};
}

Vector2 RectTransformUtility::PixelAdjustPoint(const Vector2& point, const Transform& elementTransform,
                                               const Canvas& canvas) {
    // Into screen pixels, rounded, and back into the element's space.
    const Camera* camera =
        canvas.renderMode() == RenderMode::ScreenSpaceOverlay ? nullptr : canvas.worldCamera();
    const Vector3 world = elementTransform.TransformPoint(Vector3(point.x, point.y, 0.0f));
    Vector2 screen = WorldToScreenPoint(camera, world);
    // Halves round away from zero, so 10.5 becomes 11 and -10.5 becomes -11.
    screen = {std::round(screen.x), std::round(screen.y)};
    // The way back needs a rectangle's plane; a plain Transform, or a plane parallel to the ray,
    // returns the point unsnapped.
    const RectTransform* rect = dynamic_cast<const RectTransform*>(&elementTransform);
    if (!rect) return point;
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(*rect, screen, camera, local)) return point;
    return local;
}

Rect RectTransformUtility::PixelAdjustRect(const RectTransform& rect, const Canvas& canvas) {
    const Rect r = rect.rect();
    // Two opposite corners are snapped independently, so the size can change: at one unit per
    // pixel, edges at 0.4 and 10.6 become 0 and 11, and the width goes from 10.2 to 11.
    const Vector2 min = PixelAdjustPoint(r.min(), rect, canvas);
    const Vector2 max = PixelAdjustPoint(r.max(), rect, canvas);
    return Rect::MinMaxRect(min.x, min.y, max.x, max.y);
}

void RectTransformUtility::Reflection::Register() {
    Reflect::Class<RectTransformUtility>("RectTransformUtility")
        .StaticMethod(
            "ScreenPointToLocalPointInRectangle",
            [](RectTransform* rect, const Vector2& sp, Camera* cam) -> Value {
                Vector2 local;
                // Reflected callers have no output parameter, so an empty Value reports both a
                // null rectangle and a failed intersection.
                if (!rect || !RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, sp, cam, local))
                    return Value();
                return Value(local);
            })
        .StaticMethod(
            "ScreenPointToWorldPointInRectangle",
            [](RectTransform* rect, const Vector2& sp, Camera* cam) -> Value {
                Vector3 world;
                if (!rect || !RectTransformUtility::ScreenPointToWorldPointInRectangle(*rect, sp, cam, world))
                    return Value();
                return Value(world);
            })
        .StaticMethod("RectangleContainsScreenPoint",
                      [](RectTransform* rect, const Vector2& sp, Camera* cam) {
                          return rect && RectTransformUtility::RectangleContainsScreenPoint(*rect, sp, cam);
                      })
        .StaticMethod(
            "WorldToScreenPoint",
            [](Camera* cam, const Vector3& p) { return RectTransformUtility::WorldToScreenPoint(cam, p); })
        .StaticMethod("ScreenPointToRay", [](Camera* cam, const Vector2& sp) {
            return RectTransformUtility::ScreenPointToRay(cam, sp);
        });
}

}  // namespace slg::platform
