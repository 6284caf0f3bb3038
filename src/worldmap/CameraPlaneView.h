// CameraPlaneView: the part of a plane (the ground) a camera sees: where the rays through the four
// viewport corners meet it. A camera looking above the horizon sees fewer than four corners.
#pragma once

#include <vector>

#include "platform/core/Plane.h"
#include "platform/core/Ray.h"
#include "platform/core/Vector3.h"

namespace slg::platform {
class Camera;
}

namespace slg {

class CameraPlaneView {
  public:
    // Bottom left, bottom right, top right, top left, with `res` true; an empty list and `res` false
    // when a corner misses the plane or there is no camera. A found outline is drawn as a green debug line.
    static std::vector<platform::Vector3> GetPlaneCorners(const platform::Vector3& normal,
                                                          const platform::Vector3& planePoint,
                                                          const platform::Camera* camera, bool& res);
    static std::vector<platform::Vector3> GetPlaneCorners(const platform::Plane& plane,
                                                          const platform::Camera* camera, bool& res);
    // True with the point where the ray meets the plane in front of its origin; false and (0, 0, 0)
    // when it is parallel or the plane lies behind.
    static bool GetRayPlaneIntersection(const platform::Plane& plane, const platform::Ray& ray,
                                        platform::Vector3& intersection);
    static bool GetRayPlaneIntersection(const platform::Vector3& normal, const platform::Vector3& planePoint,
                                        const platform::Ray& ray, platform::Vector3& intersection);
};

void RegisterCameraPlaneView();

}  // namespace slg
