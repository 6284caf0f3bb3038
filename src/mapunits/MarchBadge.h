// MarchBadge: what the two march badges share: the badge on an ellipse round the unit with a tether
// line from the unit to it, the show animation (the badge grows out of the unit while fading in) and
// the swing (the badge travels round the ellipse the short way). Both run on a repeating tick of
// dTime seconds. The kinds differ in what the badge and line are made of (world sprites and text
// meshes, or canvas images), so placing, scaling, fading and the end reports are theirs.
#pragma once

#include <string>

#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"
#include "platform/runtime/MonoBehaviour.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace slg {

class LuaBehaviour;

class MarchBadge : public platform::MonoBehaviour {
  public:
    // Ticks shorter than this run at this length: the engine cannot repeat faster, and a swing would
    // otherwise be cut into millions of steps.
    static constexpr float kMinTick = 0.001f;

    platform::Ref<LuaBehaviour> lua;
    float iconRadius = 1.0f;
    platform::Ref<platform::SceneObject> iconLine;
    platform::Ref<platform::Transform> iconLineTransform;
    float dTime = 0.02f;
    float ChangeIconMaxTime = 2.0f;
    bool isMovingIcon = false;
    platform::Vector3 ShowIconFinalPos;
    platform::Vector3 ShowIconFinalScale;
    float _moveTime = 0.0f;
    float _alreadyMovetime = 0.0f;
    float _iconNodeStartAlpha = 0.3f;
    float _moveStep = 0.0f;
    float startDegree = 0.0f;
    float endDegree = 0.0f;
    platform::Vector3 moveDelta;
    platform::Vector3 iconScaleDelta;
    float alphaDelta = 0.0f;

    // The point of the badge's ellipse at `degree` (degrees, counter-clockwise from the right).
    platform::Vector3 EllipsePoint(float degree) const;
    void UpdateIconAndLinePos(float iconFinalDegree);
    void ShowIcon(float iconFinalDegree, const platform::Vector3& iconFinalScale, float time,
                  float startAlpha);
    void ChangeIconDegree(float fromDegree, float toDegree);
    bool GetIsMovingIcon() const { return isMovingIcon; }
    void Reset();
    // The ticks (called by name).
    void ShowIconTick();
    void ChangeIconTick();
    // The line's turn about z, in degrees, that points it from the unit at finalPos.
    static float LineTurn(const platform::Vector3& finalPos);

  protected:
    void Awake() override;
    virtual void SetIconLineDir(const platform::Vector3& finalPos) = 0;
    virtual platform::Transform* Badge() const = 0;
    virtual void ApplyAlpha(float alpha) = 0;
    virtual void OnShowIconEnd() {}
    virtual void OnChangeIconDegreeEnd() {}
    virtual void LogShowIcon(float) {}
    virtual void LogChangeIconDegree(float, float) {}
    void CallLua(const char* name);
    // Turns the line toward finalPos and stretches it to reach it (its width kept by the caller).
    void AimLine(const platform::Vector3& finalPos);
    float Tick() const { return dTime > kMinTick ? dTime : kMinTick; }

  private:
    void StopAnimation();
    void PlaceAtSwing(float degree);
    void PlaceBadge(const platform::Vector3& localPosition);
};

void RegisterMarchBadge();

}  // namespace slg
