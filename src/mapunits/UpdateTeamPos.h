// UpdateTeamPos: moves a marching unit's object along a path of local positions (or straight to one
// target) by one step per frame, driven by UpdateTeamPosHelper. A unit not stepped for more than a
// second catches up in one step by the time that passed, measured on the monotonic clock (the local
// wall clock, which scripts see in _startTime and _lastFrameTime, may jump when the device clock is
// set). Passing path points and arriving are reported to named functions of the unit's Lua behaviour.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mapunits/MoveType.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"
#include "platform/runtime/MonoBehaviour.h"
#include "platform/scene/Transform.h"

namespace slg {

class LuaBehaviour;

class UpdateTeamPos : public platform::MonoBehaviour {
  public:
    // Longer gaps than this between two steps are caught up by the real elapsed time.
    static constexpr std::int64_t kCatchUpAfterMillis = 1000;

    platform::Ref<LuaBehaviour> lua;
    platform::Ref<platform::Transform> selfTransform;
    MoveType _movetype = MoveType::None;
    bool _isUpdate = false;
    std::int64_t _teamId = 0;
    std::int64_t _startTime = 0;
    std::int64_t _lastFrameTime = 0;
    std::int32_t curPathIndex = 0;
    std::int32_t pathArrLen = 0;
    float curPathalreadyMoveDis = 0.0f;
    float dTime = 0.02f;
    std::vector<platform::Vector3> _pathArray;
    float _speed = 0.0f;
    std::string _pathCellCbkStr;
    std::string _endCbkStr;
    bool _isGuide = false;
    std::string myLocalMoveCbkStr;
    float myLocalMoveDistance = 0.0f;
    float myLocalMoveAlreadyDistance = 0.0f;
    platform::Vector3 myLocalMoveDirVec;
    float myLocalMoveSpeed = 0.0f;
    platform::Vector3 myLocalMoveTargetPos;

    // Registers under Id, taking over the id from any other mover (which forgets it) and giving up
    // an id this mover had before.
    void Init(std::int64_t Id);
    void Reset();
    void DoMyPath(const std::vector<platform::Vector3>& pathArray, float speed, float delayTime,
                  const std::string& pathCellCbk, const std::string& endCbk, bool isGuide);
    void DoMyLocalMove(const platform::Vector3& targetPos, float speed, const std::string& cbkStr);
    void StopMyMove();
    std::int32_t GetCurIndex() const { return curPathIndex; }
    // One step at local clock curTime (the registry pass reads the clocks once for all movers).
    void myUpdate(std::int64_t curTime);
    void myUpdate(std::int64_t curTime, double realSeconds);
    // The end of a delayed start (called by name).
    void MovePath();

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    void StartClocks();
    float StepSeconds(std::int64_t curTime, double realSeconds, bool alwaysFrameTime);
    void StepPath(float step);
    void StepLocalMove(float step);
    void Place(const platform::Vector3& localPosition);
    void CallLua(const std::string& name);

    double lastFrameReal_ = 0.0;  // monotonic seconds at the last step or start
    // Changes with every start and stop, so a step notices when a callback replaced its movement.
    std::uint64_t moveSerial_ = 0;
};

void RegisterUpdateTeamPos();

}  // namespace slg
