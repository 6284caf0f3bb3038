// UpdateMaterial: a soldier drawn as a flat sprite with a shadow sprite, animated frame by frame on
// the CPU. Frames are picked by name from the soldier's sprite lists; eight facings come from five
// drawn directions with mirroring. Its step runs from the batched sweep (UpdateHelper, about one step
// every 0.1 s), so every time constant here counts a step as 0.1 s; position moves run on their own
// 0.02 s tick. Ranged attack frames and the end of a move are reported to the unit's Lua behaviour.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "assets/AB.h"
#include "mapunits/RotateInfo.h"
#include "platform/core/Color.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/MonoBehaviour.h"
#include "startup/LD.h"

namespace slg {

class LuaBehaviour;

class UpdateMaterial : public platform::MonoBehaviour {
  public:
    static constexpr float kStep = 0.1f;       // seconds a sweep step stands for
    static constexpr float kMoveTick = 0.02f;  // seconds between position-move ticks

    platform::Ref<platform::SpriteRenderer> meshRenderer;
    platform::Ref<platform::SpriteRenderer> shadowRender;
    platform::Ref<LuaBehaviour> lua;
    bool isRegist = false;
    bool updateAct = true;
    std::string _strName;
    std::optional<AB::SpriteMap> soDic;
    std::optional<AB::SpriteMap> soDic_shadow;
    std::string _Act;
    LD::SoldierActionMap* actMap = nullptr;
    std::int32_t _index = 1;
    std::int32_t _indexMax = 1;
    std::int32_t _Count1 = 0;
    std::int32_t _Count2 = 0;
    std::int32_t _Dir = 1;
    std::int32_t _Flip = -1;
    std::string strFrame;
    bool _isAttacking = false;
    bool _isLongRageAtk = false;
    std::int32_t _longRageAtkCurFrame = 4;
    bool _bFightRound = false;
    float curentDegree = 0.0f;
    float toDegree = 0.0f;
    float deltaDegree = 0.0f;
    float _delay = 0.0f;
    float _time = 0.0f;
    RotateInfo ri;
    float _dRotateTime = 0.0f;
    float _moveDelay = 0.0f;
    float _moveTime = 0.0f;
    platform::Vector3 toPos;
    platform::Vector3 moveDelta;

    void SetMatName(const std::string& strSoName);
    void SetMatFrame(const std::string& act, std::int32_t Count, bool isRand, std::int32_t Count2);
    void SetMatDir(std::int32_t Dir, std::int32_t Flip);
    void SetMatColor(const platform::Color& c);
    void SetLongRageAtk(bool isLongRageAtk, std::int32_t longRageAtkCurFrame);
    void SetFightRound(bool bFight) { _bFightRound = bFight; }
    void StopUpdate() { updateAct = false; }
    // Registers with the sweep again unless it is still in the sweep's list.
    void ResumeUpdate();
    void SetDegree(float degress, bool stopMove);
    void RotateDegree(float to, float delay, float time);
    void DelayRotateDegree(float worktime, float midDegree, float to, float delay, float time);
    void MoveToNewPosition(const platform::Vector3& pos, float delay, float time);
    void StopMove();
    void StopInvoke();
    void MyUpdate();
    // The position-move tick (called by name).
    void MoveTick();
    // Direction and mirroring for a facing angle in degrees (-180 to 180): {direction, flip}.
    static std::pair<std::int32_t, std::int32_t> Facing(float degree);

  protected:
    void Awake() override;
    void Start() override;

  private:
    // Body and shadow sprite of each frame name, hashed, shared by every soldier of one name: the
    // sweep looks a frame up for about a thousand soldiers a frame.
    struct FrameSprites {
        platform::AssetRef<platform::Sprite> body, shadow;
        bool hasBody = false, hasShadow = false;
    };
    using FrameTable = std::unordered_map<std::string, FrameSprites>;
    static std::shared_ptr<const FrameTable> SharedFrames(const std::string& soldier,
                                                          const AB::SpriteMap& body,
                                                          const AB::SpriteMap& shadow);

    std::shared_ptr<const FrameTable> frames_;
    void Regist();
    void TurnStep();
    void DelayedTurnStep();
    void UpdateDir();
    void ShowFrame();
    void NextFrame();
    void CallLua(const char* name);
};

void RegisterUpdateMaterial();

}  // namespace slg
