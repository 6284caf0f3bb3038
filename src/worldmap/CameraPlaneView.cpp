// CameraPlaneView: viewport rays against a plane.
#include "worldmap/CameraPlaneView.h"

#include "platform/reflect/Reflect.h"
#include "platform/render/Camera.h"
#include "platform/render/Debug.h"

namespace slg {

using platform::Plane;
using platform::Ray;
using platform::Vector3;

// Puts origin + direction * t into the plane equation and solves for t. With the direction at unit
// length, t is the distance travelled: for normal (0, 1, 0), distance 0, origin (3, 10, 0) and
// direction (0, -2, 0), facing is -1, t is 10 and the hit is (3, 0, 0).
bool CameraPlaneView::GetRayPlaneIntersection(const Plane& plane, const Ray& ray, Vector3& intersection) {
    const Vector3 direction = ray.direction.normalized();
    const float facing = Vector3::Dot(plane.normal, direction);
    // Set before the tests so that both failing returns leave zeros.
    intersection = Vector3(0, 0, 0);
    if (facing == 0.0f) return false;
    const float t = -(Vector3::Dot(plane.normal, ray.origin) + plane.distance) / facing;
    // An origin lying on the plane gives t = 0 and counts as a hit.
    if (t < 0.0f) return false;
    intersection = ray.origin + direction * t;
    return true;
}

bool CameraPlaneView::GetRayPlaneIntersection(const Vector3& normal, const Vector3& planePoint,
                                              const Ray& ray, Vector3& intersection) {
    return GetRayPlaneIntersection(Plane(normal, planePoint), ray, intersection);
}

std::vector<Vector3> CameraPlaneView::GetPlaneCorners(const Plane& plane, const platform::Camera* camera,
                                                      bool& res) {
    res = false;
    std::vector<Vector3> corners;
    if (!camera) return corners;
    static const Vector3 kViewport[4] = {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    for (const Vector3& v : kViewport) {
        Vector3 hit;
        // One miss discards the corners found so far, so callers get four points or none; `res` is
        // still false here.
        if (!GetRayPlaneIntersection(plane, camera->ViewportPointToRay(v), hit)) return {};
        corners.push_back(hit);
    }
    res = true;
    return corners;
}

std::vector<Vector3> CameraPlaneView::GetPlaneCorners(const Vector3& normal, const Vector3& planePoint,
                                                      const platform::Camera* camera, bool& res) {
    std::vector<Vector3> corners = GetPlaneCorners(Plane(normal, planePoint), camera, res);
    // The modulo closes the outline by joining corner 3 to corner 0. With an empty list the loop
    // does not run, so there is no division by zero.
    for (size_t i = 0; i < corners.size(); ++i)
        platform::Debug::DrawLine(corners[i], corners[(i + 1) % corners.size()], platform::Color(0, 1, 0, 1));
    return corners;
}

void RegisterCameraPlaneView() {
    // Scripts get the corners as a list; an empty list is the "not all four" answer.
    platform::Reflect::Class<CameraPlaneView>("CameraPlaneView")
        .StaticMethod("GetPlaneCorners",
                      [](const Vector3& normal, const Vector3& point, platform::Camera* camera) {
                          bool res = false;
                          return CameraPlaneView::GetPlaneCorners(normal, point, camera, res);
                      })
        .StaticMethod(
            "GetRayPlaneIntersection",
            [](const Vector3& normal, const Vector3& point, const Vector3& origin,
               const Vector3& direction) -> std::optional<Vector3> {
                Vector3 hit;
                // An empty optional marks the miss, since (0, 0, 0) can also be a real hit.
                if (!CameraPlaneView::GetRayPlaneIntersection(normal, point, Ray(origin, direction), hit))
                    return std::nullopt;
                return hit;
            });
}

}  // namespace slg
