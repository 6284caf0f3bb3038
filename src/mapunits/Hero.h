// Hero: one sprite of a marching formation. It walks to its place in the formation behind the
// leader, faces the camera, and picks one of its facing sprites (two frames each) from the atlas
// "spr_misc_hero" by the direction it walks.
#pragma once

#include <cstdint>

#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/MonoBehaviour.h"

namespace slg {

class Hero : public platform::MonoBehaviour {
  public:
    static constexpr float kSpeed = 1.5f;        // world units per second
    static constexpr int kFramesPerSprite = 15;  // frames each animation sprite is shown
    static constexpr const char* kAtlas = "spr_misc_hero";

    platform::Ref<platform::SpriteRenderer> spr;
    std::int32_t DirIndex = 6;
    std::int32_t rIndex = 0;
    std::int32_t tIndex = 0;
    platform::Vector3 initPos;
    bool isMoving = false;
    float t = 0.0f;
    platform::Vector3 destPos;

    void SetInitPos(const platform::Vector3& pos, std::int32_t index);
    void UpdateDir(float d);
    void Follow(const platform::Vector3& pos, float d);
    void StopMove() { isMoving = false; }

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
};

void RegisterHero();

}  // namespace slg
