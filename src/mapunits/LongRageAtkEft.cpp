// LongRageAtkEft: launch, flight, landing and rest of a projectile.
#include "mapunits/LongRageAtkEft.h"

#include <cmath>

#include "mapunits/UpdateAtkEftHelper.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/SceneObject.h"

namespace slg {

using platform::Vector3;

namespace {
constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.29578f;
}  // namespace

void LongRageAtkEft::Start() {
    // The flag keeps a second Start from registering this projectile with the helper twice.
    if (isRegist) return;
    isRegist = true;
    UpdateAtkEftHelper::Instance().RegistAtkEft(this);
}

void LongRageAtkEft::PlayLongRageAtkEft(float angle, float power) {
    // IsMoving stays true through the rest on the ground as well, so a new shot is ignored until
    // Reset has run.
    if (IsMoving) return;
    Angle = angle;
    Power = power;
    IsMoving = true;
    GritySpeed = Vector3();
    dTime = 0.0f;
    curWaitTime = 0.0f;
    // The angle is measured from the local x axis. Angle 45 with power 5 gives about (3.54, 3.54,
    // 0).
    MoveSpeed = Vector3(std::cos(angle * kDegToRad), std::sin(angle * kDegToRad), 0.0f) * power;
    currentAngle = Vector3();
    // The node is put back at the origin with no tilt before it is shown, so the pose of the last
    // shot never appears.
    if (platform::Transform* node = AtkNodeTransform.get()) {
        node->SetLocalPosition(Vector3());
        node->SetLocalEulerAngles(currentAngle);
    }
    ShowNode(true);
}

bool LongRageAtkEft::HasLanded() const {
    const platform::Transform* node = AtkNodeTransform.get();
    // A missing node counts as landed, which keeps MyUpdate from reaching Fly, where the node is
    // used unchecked.
    if (!node) return true;
    const Vector3 p = node->localPosition();
    // The first test needs both limits: a fresh shot is also below 0.1 in height, but its x is not
    // yet past 0.4. The second catches a shot that has flown and dropped below its start.
    return (p.x > kLandingX && p.y < kLandingY) || (dTime > 0.0f && p.y < 0.0f);
}

void LongRageAtkEft::MyUpdate(float deltaTime) {
    if (!IsMoving) return;
    if (!HasLanded()) {
        Fly(deltaTime);
        return;
    }
    // The wait is checked before it grows. With StayTime 0 the first update after landing resets;
    // with 0.1 and steps of 0.05, two updates wait and the third resets.
    if (curWaitTime >= StayTime) {
        Reset();
        return;
    }
    curWaitTime += deltaTime;
}

void LongRageAtkEft::Fly(float deltaTime) {
    dTime += deltaTime;
    // Fall speed is recomputed from the total flight time, not accumulated, and is updated before
    // the position. With the default gravity and a first step of 0.02 s it is -0.2, so a vertical
    // launch speed of 3.54 becomes 3.34 for that step.
    GritySpeed.y = Gravity * dTime;
    platform::Transform* node = AtkNodeTransform.get();
    node->SetLocalPosition(node->localPosition() + (MoveSpeed + GritySpeed) * deltaTime);
    // The tilt follows the slope of the current velocity: 3.34 over 3.54 gives about 43 degrees.
    const float vertical = MoveSpeed.y + GritySpeed.y;
    // Straight up or down there is no slope to take the arc tangent of.
    currentAngle.z = MoveSpeed.x != 0.0f ? std::atan(vertical / MoveSpeed.x) * kRadToDeg
                                         : (vertical > 0.0f ? 90.0f : (vertical < 0.0f ? -90.0f : 0.0f));
    node->SetLocalEulerAngles(currentAngle);
}

// Clearing IsMoving lets PlayLongRageAtkEft accept the next shot. Calling this in mid-flight
// simply cuts the shot short.
void LongRageAtkEft::Reset() {
    IsMoving = false;
    curWaitTime = 0.0f;
    if (platform::Transform* node = AtkNodeTransform.get()) node->SetLocalPosition(Vector3());
    ShowNode(false);
}

void LongRageAtkEft::ShowNode(bool shown) {
    if (platform::Transform* node = AtkNodeTransform.get()) node->gameObject()->SetActive(shown);
}

void RegisterLongRageAtkEft() {
    platform::Reflect::Class<LongRageAtkEft>("LongRageAtkEft")
        .Base<platform::MonoBehaviour>()
        .Field("AtkNodeTransform", &LongRageAtkEft::AtkNodeTransform)
        .Field("Power", &LongRageAtkEft::Power)
        .Field("Angle", &LongRageAtkEft::Angle)
        .Field("Gravity", &LongRageAtkEft::Gravity)
        .Field("IsMoving", &LongRageAtkEft::IsMoving, false)
        .Field("StayTime", &LongRageAtkEft::StayTime)
        .Field("MoveSpeed", &LongRageAtkEft::MoveSpeed, false)
        .Field("GritySpeed", &LongRageAtkEft::GritySpeed, false)
        .Field("dTime", &LongRageAtkEft::dTime, false)
        .Field("currentAngle", &LongRageAtkEft::currentAngle, false)
        .Field("curWaitTime", &LongRageAtkEft::curWaitTime, false)
        .Field("isRegist", &LongRageAtkEft::isRegist, false)
        .Method("PlayLongRageAtkEft", &LongRageAtkEft::PlayLongRageAtkEft)
        .Method("Reset", &LongRageAtkEft::Reset)
        .Method("MyUpdate", &LongRageAtkEft::MyUpdate);
}

}  // namespace slg
