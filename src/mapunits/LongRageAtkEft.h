// LongRageAtkEft: a ranged attack's projectile flying a ballistic arc from its shooter, lying on the
// ground for StayTime once landed, then hidden. A shot that can never reach the landing zone (fired
// straight up or backwards, or without power) lands when it falls back below its launch height, so
// the shooter can fire again.
#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"
#include "platform/runtime/MonoBehaviour.h"
#include "platform/scene/Transform.h"

namespace slg {

class LongRageAtkEft : public platform::MonoBehaviour {
  public:
    static constexpr float kLandingX = 0.4f;
    static constexpr float kLandingY = 0.1f;

    platform::Ref<platform::Transform> AtkNodeTransform;
    float Power = 5.0f;
    float Angle = 45.0f;
    float Gravity = -10.0f;
    bool IsMoving = false;
    float StayTime = 0.0f;
    platform::Vector3 MoveSpeed;
    platform::Vector3 GritySpeed;
    float dTime = 0.0f;
    platform::Vector3 currentAngle;
    float curWaitTime = 0.0f;
    bool isRegist = false;

    void PlayLongRageAtkEft(float angle, float power);
    void Reset();
    void MyUpdate(float deltaTime);
    bool HasLanded() const;

  protected:
    void Start() override;

  private:
    void Fly(float deltaTime);
    void ShowNode(bool shown);
};

void RegisterLongRageAtkEft();

}  // namespace slg
