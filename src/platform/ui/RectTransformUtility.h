// RectTransformUtility: screen points against UI rectangles. A null camera means a screen-space overlay
// canvas, where world x/y are screen pixels; otherwise points are cast from the camera onto the
// rectangle's plane.
#pragma once

#include "platform/core/Ray.h"
#include "platform/core/Rect.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/core/Vector4.h"

namespace slg::platform {

class Camera;
class Canvas;
class RectTransform;
class Transform;

class RectTransformUtility {
public:
    // Registers the class with the reflection registry (run once at start-up).
    struct Reflection {
        static void Register();
    };

    static Ray ScreenPointToRay(const Camera* camera, const Vector2& screenPoint);
    // False when the ray runs parallel to the rectangle's plane.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, const Vector2& screenPoint,
                                                   const Camera* camera, Vector3& worldPoint);
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, const Vector2& screenPoint,
                                                   const Camera* camera, Vector2& localPoint);
    // `padding` (left, bottom, right, top) shrinks the rectangle; negative values grow it.
    static bool RectangleContainsScreenPoint(const RectTransform& rect, const Vector2& screenPoint,
                                             const Camera* camera, const Vector4& padding = {});
    static Vector2 WorldToScreenPoint(const Camera* camera, const Vector3& worldPoint);
    // The point moved onto the canvas's pixel grid.
    static Vector2 PixelAdjustPoint(const Vector2& point, const Transform& elementTransform, const Canvas& canvas);
    static Rect PixelAdjustRect(const RectTransform& rect, const Canvas& canvas);
};

}  // namespace slg::platform
