// Hero: facing choice, following and the two-frame walk.
#include "mapunits/Hero.h"

#include <cmath>
#include <string>

#include "assets/AB.h"
#include "platform/base/Time.h"
#include "platform/core/Quaternion.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace slg {

using platform::Vector3;

void Hero::Awake() {
    // A renderer already assigned to spr is kept; otherwise the one on this object is used.
    if (!spr)
        spr = platform::Ref<platform::SpriteRenderer>(gameObject()->GetComponent<platform::SpriteRenderer>());
}

void Hero::Start() {
    // The camera's rotation is copied once, so later camera turns are not followed.
    if (platform::Camera* camera = platform::Camera::main())
        transform()->SetRotation(camera->transform()->rotation());
}

void Hero::SetInitPos(const Vector3& pos, std::int32_t /*index*/) {
    initPos = pos;
}

// DirIndex is the offset of a pair of sprite names. For d = -100 the absolute angle is 100,
// DirIndex becomes 8 and Update alternates between "9" and "10". Beyond 180 the previous facing
// stays.
void Hero::UpdateDir(float d) {
    const float a = std::fabs(d);
    if (a < 30.0f)
        DirIndex = 6;
    else if (a < 60.0f)
        DirIndex = 0;
    else if (a < 120.0f)
        DirIndex = 8;
    else if (a < 150.0f)
        DirIndex = 2;
    else if (a <= 180.0f)
        DirIndex = 4;
    // The pairs cover one side only; the sign of d mirrors them for the other.
    if (platform::SpriteRenderer* sprite = spr.get()) sprite->SetFlipX(d >= 0.0f);
}

void Hero::Follow(const Vector3& pos, float d) {
    // initPos is this hero's offset in the formation, turned by d about the vertical. The facing
    // comes from the actual path to destPos, not from d.
    destPos = pos + platform::Quaternion::Euler(0.0f, d, 0.0f) * initPos;
    UpdateDir(Vector3::SignedAngle(Vector3(0, 0, -1), destPos - transform()->position(), Vector3(0, 1, 0)));
    isMoving = true;
}

void Hero::Update() {
    if (isMoving) {
        // Here t is the longest step for this frame: 0.03 units at 0.02 s. MoveTowards stops at
        // destPos, but isMoving stays true until StopMove.
        t = kSpeed * platform::Time::deltaTime();
        transform()->SetPosition(Vector3::MoveTowards(transform()->position(), destPos, t));
    }
    // Frames are counted even when standing, so the sprite keeps alternating. A new DirIndex shows
    // only at the next fifteenth frame, whereas the mirroring in UpdateDir is immediate.
    if (++tIndex % kFramesPerSprite != 0) return;
    ++rIndex;
    if (platform::SpriteRenderer* sprite = spr.get())
        sprite->SetSprite(AB::GetAssetTPSprite(kAtlas, std::to_string(DirIndex + rIndex % 2 + 1)));
}

void RegisterHero() {
    platform::Reflect::Class<Hero>("Hero")
        .Base<platform::MonoBehaviour>()
        .Field("spr", &Hero::spr)
        .Field("DirIndex", &Hero::DirIndex, false)
        .Field("rIndex", &Hero::rIndex, false)
        .Field("tIndex", &Hero::tIndex, false)
        .Field("initPos", &Hero::initPos, false)
        .Field("isMoving", &Hero::isMoving, false)
        .Field("t", &Hero::t, false)
        .Field("destPos", &Hero::destPos, false)
        .Method("SetInitPos", &Hero::SetInitPos)
        .Method("UpdateDir", &Hero::UpdateDir)
        .Method("Follow", &Hero::Follow)
        .Method("StopMove", &Hero::StopMove);
}

}  // namespace slg
