// Camera: projections done directly from the transform; the matrices give the same mapping.
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/assets/AssetRefTraits.h"
#include "platform/core/Mathf.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/Display.h"
#include "platform/render/RenderLoop.h"
#include "platform/render/RenderPipeline.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace slg::platform {

namespace {
// Keeps every render class registered whenever this one is linked in.
}  // namespace

namespace {

// A static inside the function is built on first use, so a camera constructed during static
// initialisation finds the list ready. The list is in construction order.
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> cameras;
    return cameras;
}

}  // namespace

Camera::Camera() {
    // Registered for its whole lifetime, enabled or not; main and allCameras filter by state. The
    // list does not own the cameras, so the destructor must take the pointer out again.
    Registry().push_back(this);
}

Camera::~Camera() {
    auto& cameras = Registry();
    cameras.erase(std::remove(cameras.begin(), cameras.end(), this), cameras.end());
    // Covers a camera destroyed without a preceding OnDisable, which would otherwise leave its
    // Retain unmatched.
    if (retained_) RenderLoop::Release();
}

// retained_ pairs each Retain with one Release, even if OnEnable or OnDisable is called twice in a
// row.
void Camera::OnEnable() {
    if (!retained_) RenderLoop::Retain();
    retained_ = true;
}

void Camera::OnDisable() {
    if (retained_) RenderLoop::Release();
    retained_ = false;
}

void Camera::SetFieldOfView(float degrees) {
    // The projection breaks down at 0 and 180 degrees; the engine keeps the angle inside them.
    fieldOfView_ = std::clamp(degrees, 0.00001f, 179.0f);
}

AssetRef<RenderTexture> Camera::activeTarget() const {
    if (targetTexture_) return targetTexture_;
    return Display::colorBuffer();
}

// The pixel area within the current target: the target texture if one is set, otherwise the
// display's rendering size. It is worked out on each call, so it follows a change of target or
// size.
Rect Camera::pixelRect() const {
    const float w = targetTexture_ ? static_cast<float>(targetTexture_->width())
                                   : static_cast<float>(Display::renderingWidth());
    const float h = targetTexture_ ? static_cast<float>(targetTexture_->height())
                                   : static_cast<float>(Display::renderingHeight());
    // The viewport rect is clipped to the target, as the engine clips it.
    const float x0 = std::clamp(rect_.xMin(), 0.0f, 1.0f);
    // The edges are clamped, not the width, so the part outside is cut off rather than shifted. On
    // an 800 pixel target, x = -0.25 with width 0.75 covers 0 to 400.
    const float x1 = std::clamp(rect_.xMax(), 0.0f, 1.0f);
    const float y0 = std::clamp(rect_.yMin(), 0.0f, 1.0f);
    const float y1 = std::clamp(rect_.yMax(), 0.0f, 1.0f);
    return Rect(x0 * w, y0 * h, (x1 - x0) * w, (y1 - y0) * h);
}

// Stores fractions of the target, so the area scales when the target changes size. Nothing is
// clipped here; pixelRect clips on reading, so it can return less than was set.
void Camera::SetPixelRect(const Rect& pixels) {
    const float w = targetTexture_ ? static_cast<float>(targetTexture_->width())
                                   : static_cast<float>(Display::renderingWidth());
    const float h = targetTexture_ ? static_cast<float>(targetTexture_->height())
                                   : static_cast<float>(Display::renderingHeight());
    rect_ = Rect(pixels.x / w, pixels.y / h, pixels.width / w, pixels.height / h);
}

int Camera::pixelWidth() const {
    // Rounded, because a cast alone would turn a width of 959.9999 into 959.
    return static_cast<int>(std::lround(pixelRect().width));
}
int Camera::pixelHeight() const {
    return static_cast<int>(std::lround(pixelRect().height));
}

// A positive override wins; otherwise the shape of the pixel area decides. An area without height
// gives 1, so the projections do not divide by zero height.
float Camera::aspect() const {
    if (aspectOverride_ > 0.0f) return aspectOverride_;
    const Rect r = pixelRect();
    return r.height > 0.0f ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    // Built with unit scale, so scaling the camera's object does not change the view.
    // WorldToViewportPoint leaves the scale out as well, and the two must agree.
    const Matrix4x4 placement = Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one);
    // The flip makes the camera look along negative z, as projectionMatrix expects: a point 5
    // units ahead gets z = -5.
    return Matrix4x4::Scale({1.0f, 1.0f, -1.0f}) * placement.inverse();
}

// Maps depth to -1 at the near plane and 1 at the far plane. With near 1 and far 3 in perspective,
// the two depth terms are -2 and -3: z = -1 gives (2 - 3) / 1 = -1, and z = -3 gives (6 - 3) / 3 =
// 1.
Matrix4x4 Camera::projectionMatrix() const {
    Matrix4x4 p = Matrix4x4::zero;
    const float n = nearClipPlane_;
    const float f = farClipPlane_;
    if (orthographic_) {
        // orthographicSize_ is half the visible height; the half width follows from the aspect.
        p(0, 0) = 1.0f / (orthographicSize_ * aspect());
        p(1, 1) = 1.0f / orthographicSize_;
        p(2, 2) = -2.0f / (f - n);
        p(2, 3) = -(f + n) / (f - n);
        p(3, 3) = 1.0f;
    } else {
        // The field of view is the full vertical angle, so half of it is used, and only the
        // horizontal term is divided by the aspect.
        const float cot = 1.0f / std::tan(fieldOfView_ * Mathf::Deg2Rad * 0.5f);
        p(0, 0) = cot / aspect();
        p(1, 1) = cot;
        p(2, 2) = -(f + n) / (f - n);
        p(2, 3) = -2.0f * f * n / (f - n);
        // Puts the distance ahead of the camera into w, so the later divide by w shrinks distant
        // things.
        p(3, 2) = -1.0f;
    }
    return p;
}

// Gives 0 to 1 across the view, with z as the distance along the camera's forward axis. In
// perspective a point behind the camera has negative z and mirrored x and y, which can still fall
// within 0 to 1, so callers must check z.
Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Transform* t = transform();
    const Vector3 local = Quaternion::Inverse(t->rotation()) * (world - t->position());
    const float z = local.z;
    if (orthographic_) {
        return {(local.x / (orthographicSize_ * aspect()) + 1.0f) * 0.5f,
                (local.y / orthographicSize_ + 1.0f) * 0.5f, z};
    }
    const float tanHalf = std::tan(fieldOfView_ * Mathf::Deg2Rad * 0.5f);
    // A point level with the camera has no projection; the engine gives an infinite coordinate.
    const float depth = z == 0.0f ? 1e-30f : z;
    // With a 90 degree field of view and aspect 2, the local point (2, 1, 4) gives x = (2 / 8 + 1)
    // / 2 = 0.625 and y = (1 / 4 + 1) / 2 = 0.625.
    return {(local.x / (depth * tanHalf * aspect()) + 1.0f) * 0.5f,
            (local.y / (depth * tanHalf) + 1.0f) * 0.5f, z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
    const Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    const Rect r = pixelRect();
    // An area without width or height gives 0 for that axis instead of dividing by zero.
    return {r.width != 0.0f ? (s.x - r.x) / r.width : 0.0f, r.height != 0.0f ? (s.y - r.y) / r.height : 0.0f,
            s.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

// The inverse of WorldToViewportPoint. v.z is the depth along the forward axis, not the distance
// along the line of sight; in perspective a depth of 0 gives the camera's own position for any x
// and y.
Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
    const Transform* t = transform();
    const float nx = v.x * 2.0f - 1.0f;
    const float ny = v.y * 2.0f - 1.0f;
    Vector3 local;
    if (orthographic_) {
        local = {nx * orthographicSize_ * aspect(), ny * orthographicSize_, v.z};
    } else {
        const float tanHalf = std::tan(fieldOfView_ * Mathf::Deg2Rad * 0.5f);
        // Undoes the perspective divide: (0.625, 0.625, 4) with a 90 degree field of view and
        // aspect 2 becomes 0.25 * 2 * 4 = 2 and 0.25 * 4 = 1.
        local = {nx * tanHalf * aspect() * v.z, ny * tanHalf * v.z, v.z};
    }
    return t->position() + t->rotation() * local;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(s));
}

// The ray starts on the near plane, and v.z is ignored. Orthographic rays all point along forward
// and differ only in origin; perspective rays fan out from the camera.
Ray Camera::ViewportPointToRay(const Vector3& v) const {
    const Transform* t = transform();
    const float nx = v.x * 2.0f - 1.0f;
    const float ny = v.y * 2.0f - 1.0f;
    if (orthographic_) {
        const Vector3 local(nx * orthographicSize_ * aspect(), ny * orthographicSize_, nearClipPlane_);
        return Ray(t->position() + t->rotation() * local, t->forward());
    }
    const float tanHalf = std::tan(fieldOfView_ * Mathf::Deg2Rad * 0.5f);
    const Vector3 direction(nx * tanHalf * aspect(), ny * tanHalf, 1.0f);
    const Vector3 world = t->rotation() * direction;
    // direction has a local z of 1, so scaling by the near distance lands exactly on the near
    // plane. Normalising it first would put off-centre origins short of that plane.
    return Ray(t->position() + world * nearClipPlane_, world);
}

Ray Camera::ScreenPointToRay(const Vector3& s) const {
    return ViewportPointToRay(ScreenToViewportPoint(s));
}

void Camera::Render() {
    RenderPipeline::RenderCamera(*this);
}

// With several enabled cameras tagged MainCamera, the one constructed first wins. The list is
// scanned on each call, and the result is null when none matches.
Camera* Camera::main() {
    for (Camera* camera : Registry())
        if (camera->isActiveAndEnabled() && camera->CompareTag("MainCamera")) return camera;
    return nullptr;
}

// Returns a separate list, so cameras may be created or destroyed while the caller walks it, but a
// pointer to a destroyed camera stays in that copy. The order is that of construction, not of
// depth_.
std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* camera : Registry())
        if (camera->isActiveAndEnabled()) out.push_back(camera);
    return out;
}

Camera* Camera::current() {
    return RenderPipeline::currentCamera();
}

void Camera::Reflection::Register() {
    Reflect::Enum<CameraClearFlags>("CameraClearFlags")
        .Value("Skybox", CameraClearFlags::Skybox)
        .Value("SolidColor", CameraClearFlags::SolidColor)
        .Value("Depth", CameraClearFlags::Depth)
        .Value("Nothing", CameraClearFlags::Nothing);
    // m_FieldOfView is bound to the raw field and bypasses the clamp, while fieldOfView goes
    // through SetFieldOfView. Likewise rect holds the stored fractions and pixelRect the clipped
    // pixels.
    Reflect::Class<Camera>("Camera")
        .Base<Behaviour>()
        .Field("m_FieldOfView", &Camera::fieldOfView_)
        .Property("fieldOfView", &Camera::fieldOfView, &Camera::SetFieldOfView)
        .Field("orthographic", &Camera::orthographic_)
        .Field("orthographicSize", &Camera::orthographicSize_)
        .Field("nearClipPlane", &Camera::nearClipPlane_)
        .Field("farClipPlane", &Camera::farClipPlane_)
        .Field("cullingMask", &Camera::cullingMask_)
        .Field("depth", &Camera::depth_)
        .Field("clearFlags", &Camera::clearFlags_)
        .Field("backgroundColor", &Camera::backgroundColor_)
        .Field("targetTexture", &Camera::targetTexture_)
        .Field("rect", &Camera::rect_)
        .Property("pixelRect", &Camera::pixelRect, &Camera::SetPixelRect)
        .Property("pixelWidth", &Camera::pixelWidth)
        .Property("pixelHeight", &Camera::pixelHeight)
        .Property("aspect", &Camera::aspect, &Camera::SetAspect)
        .Method("ResetAspect", &Camera::ResetAspect)
        .Method("WorldToScreenPoint", &Camera::WorldToScreenPoint)
        .Method("WorldToViewportPoint", &Camera::WorldToViewportPoint)
        .Method("ScreenToWorldPoint", &Camera::ScreenToWorldPoint)
        .Method("ViewportToWorldPoint", &Camera::ViewportToWorldPoint)
        .Method("ScreenToViewportPoint", &Camera::ScreenToViewportPoint)
        .Method("ViewportToScreenPoint", &Camera::ViewportToScreenPoint)
        .Method("ScreenPointToRay", &Camera::ScreenPointToRay)
        .Method("ViewportPointToRay", &Camera::ViewportPointToRay)
        .Method("Render", &Camera::Render)
        .StaticProperty("main", &Camera::main)
        .StaticProperty("current", &Camera::current)
        .StaticProperty("allCameras", &Camera::allCameras)
        .StaticProperty("allCamerasCount", &Camera::allCamerasCount);
}

}  // namespace slg::platform
