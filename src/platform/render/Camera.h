// Camera: a view into the scene from its object's transform (looking along its forward axis), with a
// perspective (fieldOfView, vertical, degrees) or orthographic (orthographicSize, half the view's
// height) projection between the near and far planes. It renders into its target texture or the screen
// buffer, inside `rect` (normalised viewport rectangle of the target). Screen points are in target
// pixels from the lower left corner; viewport points 0..1; the z of a screen or viewport point is the
// distance in front of the camera along its forward axis.
#pragma once

#include <vector>

#include "platform/assets/AssetRef.h"
#include "platform/core/Color.h"
#include "platform/core/Matrix4x4.h"
#include "platform/core/Ray.h"
#include "platform/core/Rect.h"
#include "platform/render/RenderTexture.h"
#include "platform/scene/Behaviour.h"

namespace slg::platform {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera final : public Behaviour {
public:
    Camera();
    ~Camera() override;

    float fieldOfView() const { return fieldOfView_; }
    void SetFieldOfView(float degrees);
    bool orthographic() const { return orthographic_; }
    void SetOrthographic(bool orthographic) { orthographic_ = orthographic; }
    float orthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float size) { orthographicSize_ = size; }
    float nearClipPlane() const { return nearClipPlane_; }
    void SetNearClipPlane(float distance) { nearClipPlane_ = distance; }
    float farClipPlane() const { return farClipPlane_; }
    void SetFarClipPlane(float distance) { farClipPlane_ = distance; }
    int cullingMask() const { return cullingMask_; }
    void SetCullingMask(int mask) { cullingMask_ = mask; }
    float depth() const { return depth_; }
    void SetDepth(float depth) { depth_ = depth; }
    CameraClearFlags clearFlags() const { return clearFlags_; }
    void SetClearFlags(CameraClearFlags flags) { clearFlags_ = flags; }
    const Color& backgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(const Color& color) { backgroundColor_ = color; }

    // The render target; none renders to the screen.
    const AssetRef<RenderTexture>& targetTexture() const { return targetTexture_; }
    void SetTargetTexture(AssetRef<RenderTexture> texture) { targetTexture_ = std::move(texture); }
    // The target texture or the screen buffer.
    AssetRef<RenderTexture> activeTarget() const;

    const Rect& rect() const { return rect_; }
    void SetRect(const Rect& viewport) { rect_ = viewport; }
    // `rect` in target pixels.
    Rect pixelRect() const;
    void SetPixelRect(const Rect& pixels);
    int pixelWidth() const;
    int pixelHeight() const;
    // Width over height of the pixel rect unless set explicitly.
    float aspect() const;
    void SetAspect(float aspect) { aspectOverride_ = aspect; }
    void ResetAspect() { aspectOverride_ = 0.0f; }

    // Camera space looks down -z (the usual graphics convention), hence the flipped z.
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const { return worldToCameraMatrix().inverse(); }
    Matrix4x4 projectionMatrix() const;

    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    // A ray from the near plane through the point (z ignored).
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ViewportPointToRay(const Vector3& viewport) const;

    // Renders now: clears the target as clearFlags say and runs the render pipeline's passes.
    void Render();

    // The first enabled camera tagged "MainCamera" on an active object; nullptr when there is none.
    static Camera* main();
    // Enabled cameras on active objects, in creation order.
    static std::vector<Camera*> allCameras();
    static int allCamerasCount() { return static_cast<int>(allCameras().size()); }
    // The camera rendering right now (inside a render), nullptr otherwise.
    static Camera* current();

    // Registers the class with the reflection registry (run once at start-up).
    struct Reflection {
        static void Register();
    };

protected:
    void OnEnable() override;
    void OnDisable() override;
    bool ReceivesFrameCallbacks() const override { return false; }

private:

    float fieldOfView_ = 60.0f;
    bool orthographic_ = false;
    float orthographicSize_ = 5.0f;
    float nearClipPlane_ = 0.3f;
    float farClipPlane_ = 1000.0f;
    int cullingMask_ = -1;
    float depth_ = 0.0f;
    CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
    Color backgroundColor_{0.19215687f, 0.3019608f, 0.4745098f, 0.0f};
    AssetRef<RenderTexture> targetTexture_;
    Rect rect_{0.0f, 0.0f, 1.0f, 1.0f};
    float aspectOverride_ = 0.0f;
    bool retained_ = false;
};

}  // namespace slg::platform
