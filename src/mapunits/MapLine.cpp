// MapLine: stripe placement and texture scrolling.
#include "mapunits/MapLine.h"

#include <algorithm>
#include <cmath>

#include "platform/reflect/Reflect.h"
#include "platform/render/Renderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace slg {

using platform::Vector2;
using platform::Vector3;

namespace {
// Lays one stripe over the ground segment between two points and scrolls its texture. Awake resets
// the scroll fields and fetches the material, SetLine fits the transform to the segment and
// switches scrolling on through isMove, and Update then advances the texture offset. Awake has to
// come before SetLine, because it clears isMove and supplies the material.
constexpr float kStripeWidth = 0.05f;
constexpr float kPi = 3.1415927f;
}  // namespace

void MapLine::Awake() {
    isMove = false;
    moveDir = Vector2(0, 0.01f);
    resetOffset = Vector2(0, 100);
    if (auto* renderer = gameObject()->GetComponent<platform::Renderer>()) material = renderer->material();
}

void MapLine::SetLine(const Vector3& start, const Vector3& end) {
    startPos = start;
    endPos = end;
    platform::Transform* t = transform();
    t->SetLocalScale(Vector3(kStripeWidth, kStripeWidth, kStripeWidth));
    t->SetPosition(startPos);
    t->SetEulerAngles(Vector3());
    const float length = CalLineLong();
    Vector3 scale = t->localScale();
    // For a length of 10 the z scale is 0.05 * 2 * 10 = 1 and the texture scale below is 20, so
    // the pattern keeps its density on longer segments.
    scale.z = kStripeWidth * 2.0f * length;
    t->SetLocalScale(scale);
    rotation.y = CalLineAngle();
    t->SetEulerAngles(rotation);
    if (material) material->SetMainTextureScale(Vector2(1, 2.0f * length));
    // The distance is half the length, which is how far the middle of the segment lies from
    // startPos.
    t->Translate(Vector3(0, 0, 2.0f * length * 0.25f));
    isMove = true;
}

float MapLine::CalLineLong() const {
    return std::hypot(startPos.x - endPos.x, startPos.z - endPos.z);
}

float MapLine::CalLineAngle() const {
    const float b = CalLineLong();
    // Keeps the division below from running on zero; written as a negation so that NaN ends here
    // too.
    if (!(b > 0.0f)) return 0.0f;
    // Rounding can put the ratio a hair above 1.
    const float ratio = std::min(1.0f, std::fabs(startPos.z - endPos.z) / b);
    const float e = std::asin(ratio) * 180.0f / kPi;
    const float dx = endPos.x - startPos.x;
    const float dz = endPos.z - startPos.z;
    // e is the angle between the segment and the x axis, from 0 to 90, and the signs pick the
    // quadrant. With dx 3 and dz 4, e is 53.13 and the turn 36.87; with dx 3 and dz -4 it is
    // 143.13.
    if (dx >= 0.0f && dz >= 0.0f) return 90.0f - e;
    if (dx <= 0.0f) return dz >= 0.0f ? e - 90.0f : 270.0f - e;
    return e + 90.0f;
}

bool MapLine::PassedResetOffset(const Vector2& offset) const {
    if (offset.x == resetOffset.x && offset.y == resetOffset.y) return true;
    // Reached or passed on an axis the offset moves along.
    const auto passed = [](float at, float reset, float step) {
        // An axis with a zero step never counts as passed. With the values from Awake only y can
        // trigger the reset, although x already equals its reset value of 0.
        return (step > 0.0f && at >= reset) || (step < 0.0f && at <= reset);
    };
    return passed(offset.x, resetOffset.x, moveDir.x) || passed(offset.y, resetOffset.y, moveDir.y);
}

void MapLine::Update() {
    if (!isMove || !material) return;
    Vector2 offset = material->mainTextureOffset();
    // The step is added once more below, so scrolling restarts at twice moveDir, (0, 0.02) with
    // the values from Awake.
    if (PassedResetOffset(offset)) offset = moveDir;
    material->SetMainTextureOffset(offset + moveDir);
}

void RegisterMapLine() {
    platform::Reflect::Class<MapLine>("MapLine")
        .Base<platform::MonoBehaviour>()
        .Field("startPos", &MapLine::startPos)
        .Field("endPos", &MapLine::endPos)
        .Field("rotation", &MapLine::rotation)
        .Field("isMove", &MapLine::isMove)
        .Field("moveDir", &MapLine::moveDir)
        .Field("resetOffset", &MapLine::resetOffset)
        .Field("material", &MapLine::material, false)
        .Method("SetLine", &MapLine::SetLine)
        .Method("CalLineLong", &MapLine::CalLineLong)
        .Method("CalLineAngle", &MapLine::CalLineAngle);
}

}  // namespace slg
