// MarchBadge: ellipse geometry, the show animation and the swing.
#include "mapunits/MarchBadge.h"

#include <cmath>

#include "luahost/LuaBehaviour.h"
#include "platform/core/Quaternion.h"
#include "platform/reflect/Reflect.h"

namespace slg {

using platform::Vector3;

namespace {
// Moves a badge and its tether line round an ellipse, either at once or through one of two timed
// animations. ShowIcon and ChangeIconDegree each stop what is running, store their targets in the
// shared timing fields and start a repeating tick; the tick advances _alreadyMovetime until it
// reaches _moveTime, then sets the exact end state, stops and calls the end hook. Both animations
// share _moveTime, _alreadyMovetime and isMovingIcon, so just one can run at a time. Derived
// classes supply the badge, its fading and the line's direction.
constexpr float kDegToRad = 0.017453292f;
// Ratio of the ellipse's horizontal to its vertical half-axis; iconRadius is the vertical one.
constexpr float kEllipseWidth = 1.414f;
}  // namespace

void MarchBadge::Awake() {
    lua = gameObject()->GetComponent<LuaBehaviour>();
}

// The angle is the ellipse's parameter, not the direction seen from the centre: with iconRadius 1,
// 45 degrees gives about (1, 0.71), which lies some 35 degrees above the horizontal.
Vector3 MarchBadge::EllipsePoint(float degree) const {
    const float a = degree * kDegToRad;
    return Vector3(iconRadius * kEllipseWidth * std::cos(a), iconRadius * std::sin(a), 0.0f);
}

// Measures from straight down, brings negative angles into 0 to 360 and flips the sign, so a
// measured -90 becomes 270 and is returned as -270.
float MarchBadge::LineTurn(const Vector3& finalPos) {
    const float d = Vector3::SignedAngle(Vector3(0, -1, 0), finalPos.normalized(), Vector3(0, 0, -1));
    return -(d < 0.0f ? d + 360.0f : d);
}

void MarchBadge::AimLine(const Vector3& finalPos) {
    if (platform::SceneObject* line = iconLine.get()) line->SetActive(true);
    if (platform::Transform* line = iconLineTransform.get())
        line->SetLocalRotation(platform::Quaternion::Euler(0.0f, 0.0f, LineTurn(finalPos)));
}

void MarchBadge::PlaceBadge(const Vector3& localPosition) {
    if (platform::Transform* badge = Badge()) badge->SetLocalPosition(localPosition);
}

void MarchBadge::UpdateIconAndLinePos(float iconFinalDegree) {
    const Vector3 position = EllipsePoint(iconFinalDegree);
    PlaceBadge(position);
    SetIconLineDir(position);
}

// Leaves the badge and line where the last tick put them, and the end hooks are not called.
void MarchBadge::StopAnimation() {
    isMovingIcon = false;
    CancelInvoke();
}

void MarchBadge::Reset() {
    StopAnimation();
}

void MarchBadge::ShowIcon(float iconFinalDegree, const Vector3& iconFinalScale, float time,
                          float startAlpha) {
    StopAnimation();
    LogShowIcon(iconFinalDegree);
    ShowIconFinalScale = iconFinalScale;
    _moveTime = time;
    _alreadyMovetime = 0.0f;
    _iconNodeStartAlpha = startAlpha;
    ShowIconFinalPos = EllipsePoint(iconFinalDegree);
    // The badge starts at the unit's centre while the line already points at the final place;
    // scale and alpha change from the first tick on.
    PlaceBadge(Vector3());
    SetIconLineDir(ShowIconFinalPos);
    isMovingIcon = true;
    // The tick is named by a string, so renaming ShowIconTick means changing this text and the
    // registration as well.
    InvokeRepeating("ShowIconTick", 0.0f, Tick());
}

void MarchBadge::ShowIconTick() {
    platform::Transform* badge = Badge();
    platform::Transform* line = iconLineTransform.get();
    // With a time of zero or less this is false on the first tick, which goes straight to the end
    // state and never divides by _moveTime.
    if (_moveTime > _alreadyMovetime) {
        _alreadyMovetime += Tick();
        // The elapsed time moves in whole ticks and need not land on _moveTime, which is why a
        // further tick sets the exact final values.
        const float t = _alreadyMovetime / _moveTime;
        if (badge) {
            badge->SetLocalPosition(ShowIconFinalPos * t);
            badge->SetLocalScale(ShowIconFinalScale * t);
        }
        // Blends from the start alpha to 1: from 0.3, halfway through gives 0.65.
        ApplyAlpha(_iconNodeStartAlpha + t * (1.0f - _iconNodeStartAlpha));
        if (line) line->SetLocalScale(Vector3(t, t, t));
        return;
    }
    if (badge) {
        badge->SetLocalPosition(ShowIconFinalPos);
        badge->SetLocalScale(ShowIconFinalScale);
    }
    ApplyAlpha(1.0f);
    if (line) line->SetLocalScale(Vector3(1, 1, 1));
    // Stopping comes before the hook, so an animation the hook starts is not cancelled again.
    StopAnimation();
    OnShowIconEnd();
}

void MarchBadge::ChangeIconDegree(float fromDegree, float toDegree) {
    StopAnimation();
    LogChangeIconDegree(fromDegree, toDegree);
    startDegree = fromDegree;
    _alreadyMovetime = 0.0f;
    // One full turn is the largest correction made below, so the two angles must lie within 360
    // degrees of each other. From 350 to 10 the difference is -340: the swing goes forward and
    // endDegree becomes 370. A difference of exactly 180 goes forward, -180 backward.
    const float diff = toDegree - fromDegree;
    float direction;
    if (diff >= 0.0f && diff <= 180.0f) {
        direction = 1.0f;
        endDegree = toDegree;
    } else if (diff > 180.0f) {
        direction = -1.0f;
        endDegree = toDegree - 360.0f;
    } else if (diff >= -180.0f && diff < 0.0f) {
        direction = -1.0f;
        endDegree = toDegree;
    } else if (diff < -180.0f) {
        direction = 1.0f;
        endDegree = toDegree + 360.0f;
    } else {
        return;  // not a number
    }
    float span = std::fabs(diff);
    if (span > 180.0f) span = 360.0f - span;
    _moveTime = span / 180.0f * ChangeIconMaxTime;
    // The divisor is the number of moving ticks. A span of 20 with ChangeIconMaxTime 2 and a tick
    // of 0.02 takes 0.222 seconds, so 12 ticks of 1.67 degrees each.
    _moveStep = span * direction / (std::floor(_moveTime / Tick()) + 1.0f);
    isMovingIcon = true;
    InvokeRepeating("ChangeIconTick", 0.0f, Tick());
}

void MarchBadge::ChangeIconTick() {
    if (_moveTime > _alreadyMovetime) {
        _alreadyMovetime += Tick();
        startDegree += _moveStep;
        PlaceAtSwing(startDegree);
        return;
    }
    PlaceAtSwing(endDegree);
    StopAnimation();
    OnChangeIconDegreeEnd();
}

// The formula equals 90 - degree: 0 is the top and 90 the right. Degrees past a full turn need no
// wrapping, as 370 lands where 10 does. ShowIcon and UpdateIconAndLinePos pass their angles to
// EllipsePoint without this conversion.
void MarchBadge::PlaceAtSwing(float degree) {
    // Swing angles count clockwise from the top.
    const Vector3 position = EllipsePoint(-90.0f - (degree - 180.0f));
    PlaceBadge(position);
    SetIconLineDir(position);
}

void MarchBadge::CallLua(const char* name) {
    if (LuaBehaviour* behaviour = lua.get()) behaviour->CallLuaFunction(name);
}

void RegisterMarchBadge() {
    platform::Reflect::Class<MarchBadge>("MarchBadge")
        .Base<platform::MonoBehaviour>()
        .Field("lua", &MarchBadge::lua, false)
        .Field("iconRadius", &MarchBadge::iconRadius)
        .Field("iconLine", &MarchBadge::iconLine)
        .Field("iconLineTransform", &MarchBadge::iconLineTransform)
        .Field("dTime", &MarchBadge::dTime)
        .Field("ChangeIconMaxTime", &MarchBadge::ChangeIconMaxTime)
        .Field("isMovingIcon", &MarchBadge::isMovingIcon, false)
        .Field("ShowIconFinalPos", &MarchBadge::ShowIconFinalPos, false)
        .Field("ShowIconFinalScale", &MarchBadge::ShowIconFinalScale, false)
        .Field("_moveTime", &MarchBadge::_moveTime, false)
        .Field("_alreadyMovetime", &MarchBadge::_alreadyMovetime, false)
        .Field("_iconNodeStartAlpha", &MarchBadge::_iconNodeStartAlpha, false)
        .Field("_moveStep", &MarchBadge::_moveStep, false)
        .Field("startDegree", &MarchBadge::startDegree, false)
        .Field("endDegree", &MarchBadge::endDegree, false)
        .Field("moveDelta", &MarchBadge::moveDelta, false)
        .Field("iconScaleDelta", &MarchBadge::iconScaleDelta, false)
        .Field("alphaDelta", &MarchBadge::alphaDelta, false)
        .Method("UpdateIconAndLinePos", &MarchBadge::UpdateIconAndLinePos)
        .Method("ShowIcon", &MarchBadge::ShowIcon)
        .Method("ChangeIconDegree", &MarchBadge::ChangeIconDegree)
        .Method("GetIsMovingIcon", &MarchBadge::GetIsMovingIcon)
        .Method("Reset", &MarchBadge::Reset)
        .Method("ShowIconTick", &MarchBadge::ShowIconTick)
        .Method("ChangeIconTick", &MarchBadge::ChangeIconTick);
}

}  // namespace slg
