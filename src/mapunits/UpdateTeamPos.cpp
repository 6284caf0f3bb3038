// UpdateTeamPos: path and single-move steps with catch-up, and their Lua reports.
#include "mapunits/UpdateTeamPos.h"

#include "luahost/LuaBehaviour.h"
#include "mapunits/UpdateTeamPosHelper.h"
#include "net/DC.h"
#include "platform/base/Clock.h"
#include "platform/base/Time.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/SceneObject.h"

namespace slg {

using platform::Vector3;

// Moves one unit by adding up the distance covered per step. DoMyPath or DoMyLocalMove stores the
// order and restarts the clocks; while _isUpdate is set, myUpdate asks StepSeconds for the time to
// cover and hands it to the matching step method. Lua functions called from a step may start or
// stop a movement, so the state is settled before each call. Awake fetches the transform and the
// Lua behaviour; without them distances still count, but nothing is placed or reported.
void UpdateTeamPos::Awake() {
    lua = gameObject()->GetComponent<LuaBehaviour>();
    selfTransform = transform();
}

void UpdateTeamPos::OnDestroy() {
    // Another mover may have taken over the id by now, so it is removed only while it still leads
    // to this one.
    if (_teamId != 0) UpdateTeamPosHelper::Instance().RemoveIfRegistered(_teamId, this);
}

void UpdateTeamPos::Init(std::int64_t Id) {
    auto& helper = UpdateTeamPosHelper::Instance();
    // Without this the registry would hold the mover under two ids and step it twice per frame.
    if (_teamId != 0 && _teamId != Id) helper.RemoveIfRegistered(_teamId, this);
    // Must run before Register, which overwrites the slot and with it the only way to find the
    // previous holder.
    if (UpdateTeamPos* previous = helper.Get(Id); previous && previous != this) previous->_teamId = 0;
    _teamId = Id;
    helper.Register(Id, this);
}

void UpdateTeamPos::Reset() {
    CancelInvoke("MovePath");
    // Needs the id as its key, so it comes before _teamId is cleared.
    UpdateTeamPosHelper::Instance().RemoveIfRegistered(_teamId, this);
    _teamId = 0;
    StopMyMove();
}

void UpdateTeamPos::StartClocks() {
    _startTime = _lastFrameTime = DC::GetLocalTime();
    // The first step measures its gap from here; otherwise the idle time since an earlier movement
    // would count as travel.
    lastFrameReal_ = platform::Clock::Current().RealSeconds();
    ++moveSerial_;
}

void UpdateTeamPos::DoMyPath(const std::vector<Vector3>& pathArray, float speed, float delayTime,
                             const std::string& pathCellCbk, const std::string& endCbk, bool isGuide) {
    _movetype = MoveType::DOPath;
    StartClocks();
    // A delayed start still pending from an earlier order would switch this path on too soon.
    CancelInvoke("MovePath");
    curPathIndex = 0;
    // The path is copied, so the caller may change its own list while the unit walks.
    _pathArray = pathArray;
    pathArrLen = static_cast<std::int32_t>(_pathArray.size());
    _speed = speed;
    _pathCellCbkStr = pathCellCbk;
    _endCbkStr = endCbk;
    _isGuide = isGuide;
    curPathalreadyMoveDis = 0.0f;
    // During the delay myUpdate returns at once, and the unit stands still until MovePath sets the
    // flag. Everything else about the order is already stored.
    if (delayTime > 0.0f) {
        _isUpdate = false;
        Invoke("MovePath", delayTime);
    } else {
        _isUpdate = true;
    }
}

void UpdateTeamPos::MovePath() {
    _isUpdate = true;
}

void UpdateTeamPos::DoMyLocalMove(const Vector3& targetPos, float speed, const std::string& cbkStr) {
    _movetype = MoveType::DOLocalMove;
    StartClocks();
    _isUpdate = true;
    // Also drops a delayed path start, which this move replaces.
    CancelInvoke("MovePath");
    myLocalMoveAlreadyDistance = 0.0f;
    myLocalMoveCbkStr = cbkStr;
    myLocalMoveSpeed = speed;
    myLocalMoveTargetPos = targetPos;
    // Distance and direction are measured once, from where the unit stands now. A target at the
    // current position gives distance 0, so the next step arrives at once.
    const Vector3 from = selfTransform ? selfTransform->localPosition() : Vector3();
    const Vector3 difference = targetPos - from;
    myLocalMoveDistance = difference.magnitude();
    myLocalMoveDirVec = difference.normalized();
}

void UpdateTeamPos::StopMyMove() {
    _isUpdate = false;
    // Tells a StepPath that is waiting on its callback that its movement is over.
    ++moveSerial_;
    CancelInvoke("MovePath");
}

void UpdateTeamPos::myUpdate(std::int64_t curTime) {
    myUpdate(curTime, platform::Clock::Current().RealSeconds());
}

void UpdateTeamPos::myUpdate(std::int64_t curTime, double realSeconds) {
    if (!_isUpdate) return;
    if (_movetype == MoveType::DOPath)
        StepPath(StepSeconds(curTime, realSeconds, _isGuide));
    else if (_movetype == MoveType::DOLocalMove)
        StepLocalMove(StepSeconds(curTime, realSeconds, false));
}

float UpdateTeamPos::StepSeconds(std::int64_t curTime, double realSeconds, bool alwaysFrameTime) {
    const double elapsedMillis = (realSeconds - lastFrameReal_) * 1000.0;
    // A gap of up to 1000 ms advances by the frame time; a gap of 1500 ms advances by 1.5 s in one
    // step. With alwaysFrameTime, used for guide paths, a long gap is not caught up.
    const float step = elapsedMillis <= static_cast<double>(kCatchUpAfterMillis) || alwaysFrameTime
                           ? platform::Time::deltaTime()
                           : static_cast<float>(elapsedMillis) * 0.001f;
    _lastFrameTime = curTime;
    lastFrameReal_ = realSeconds;
    dTime = step;
    return step;
}

void UpdateTeamPos::StepPath(float step) {
    // Holds the distance walked past point curPathIndex, not from the path's start.
    curPathalreadyMoveDis += _speed * step;
    // With one point or none, last is 0 or -1, the loop is skipped and the path finishes in this
    // step.
    const std::int32_t last = pathArrLen - 1;
    std::int32_t i = curPathIndex;
    bool finished = true;
    while (i < last) {
        const Vector3& from = _pathArray[static_cast<size_t>(i)];
        const Vector3& to = _pathArray[static_cast<size_t>(i) + 1];
        const float d = Vector3::Distance(from, to);
        // Whole segments are used up first. With segments of 3 and 4 and a distance of 5, the
        // first leaves 2, and the unit is placed 2 along the second. A distance equal to the
        // segment keeps the unit on it until the next step, so arrival needs a distance beyond the
        // last point.
        if (curPathalreadyMoveDis > d) {
            curPathalreadyMoveDis -= d;
            ++i;
            continue;
        }
        Place(from + (to - from).normalized() * curPathalreadyMoveDis);
        finished = false;
        break;
    }
    // Several points passed in one step give one report. The index is stored first, so the
    // callback reads the new one from GetCurIndex.
    if (i != curPathIndex) {
        curPathIndex = i;
        const std::uint64_t serial = moveSerial_;
        if (!_pathCellCbkStr.empty()) CallLua(_pathCellCbkStr);
        if (serial != moveSerial_) return;  // the callback stopped or replaced this movement
    }
    if (!finished) return;
    // An empty path has no last point: the unit stays where it is and still arrives.
    if (!_pathArray.empty()) Place(_pathArray.back());
    // Stopped before the report, so a march the callback starts is not stopped with this one.
    StopMyMove();
    if (!_endCbkStr.empty()) CallLua(_endCbkStr);
}

void UpdateTeamPos::StepLocalMove(float step) {
    myLocalMoveAlreadyDistance += myLocalMoveSpeed * step;
    // The walked total decides arrival: for distance 10 and 4 per step the totals are 4, 8 and 12,
    // and the third step arrives.
    if (myLocalMoveDistance > myLocalMoveAlreadyDistance) {
        if (selfTransform)
            selfTransform->SetLocalPosition(selfTransform->localPosition() +
                                            myLocalMoveDirVec * (myLocalMoveSpeed * step));
        return;
    }
    // Sets the exact target, so neither overshoot nor rounding from the added steps remains.
    Place(myLocalMoveTargetPos);
    // Stopped before the report, so a move started by the callback keeps running.
    StopMyMove();
    if (!myLocalMoveCbkStr.empty()) CallLua(myLocalMoveCbkStr);
}

void UpdateTeamPos::Place(const Vector3& localPosition) {
    if (selfTransform) selfTransform->SetLocalPosition(localPosition);
}

void UpdateTeamPos::CallLua(const std::string& name) {
    if (LuaBehaviour* behaviour = lua.get()) behaviour->CallLuaFunction(name);
}

void RegisterUpdateTeamPos() {
    platform::Reflect::Enum<MoveType>("MoveType")
        .Value("None", MoveType::None)
        .Value("DOPath", MoveType::DOPath)
        .Value("DOLocalMove", MoveType::DOLocalMove);
    // The lambda for myUpdate picks the one-argument overload, which reads the monotonic clock
    // itself.
    platform::Reflect::Class<UpdateTeamPos>("UpdateTeamPos")
        .Base<platform::MonoBehaviour>()
        .Field("lua", &UpdateTeamPos::lua, false)
        .Field("selfTransform", &UpdateTeamPos::selfTransform, false)
        .Field("_movetype", &UpdateTeamPos::_movetype, false)
        .Field("_isUpdate", &UpdateTeamPos::_isUpdate, false)
        .Field("_teamId", &UpdateTeamPos::_teamId, false)
        .Field("_startTime", &UpdateTeamPos::_startTime, false)
        .Field("_lastFrameTime", &UpdateTeamPos::_lastFrameTime, false)
        .Field("curPathIndex", &UpdateTeamPos::curPathIndex, false)
        .Field("pathArrLen", &UpdateTeamPos::pathArrLen, false)
        .Field("curPathalreadyMoveDis", &UpdateTeamPos::curPathalreadyMoveDis, false)
        .Field("dTime", &UpdateTeamPos::dTime)
        .Field("_pathArray", &UpdateTeamPos::_pathArray, false)
        .Field("_speed", &UpdateTeamPos::_speed, false)
        .Field("_pathCellCbkStr", &UpdateTeamPos::_pathCellCbkStr, false)
        .Field("_endCbkStr", &UpdateTeamPos::_endCbkStr, false)
        .Field("_isGuide", &UpdateTeamPos::_isGuide, false)
        .Field("myLocalMoveCbkStr", &UpdateTeamPos::myLocalMoveCbkStr, false)
        .Field("myLocalMoveDistance", &UpdateTeamPos::myLocalMoveDistance, false)
        .Field("myLocalMoveAlreadyDistance", &UpdateTeamPos::myLocalMoveAlreadyDistance, false)
        .Field("myLocalMoveDirVec", &UpdateTeamPos::myLocalMoveDirVec, false)
        .Field("myLocalMoveSpeed", &UpdateTeamPos::myLocalMoveSpeed, false)
        .Field("myLocalMoveTargetPos", &UpdateTeamPos::myLocalMoveTargetPos, false)
        .Method("Init", &UpdateTeamPos::Init)
        .Method("Reset", &UpdateTeamPos::Reset)
        .Method("DoMyPath", &UpdateTeamPos::DoMyPath)
        .Method("DoMyLocalMove", &UpdateTeamPos::DoMyLocalMove)
        .Method("StopMyMove", &UpdateTeamPos::StopMyMove)
        .Method("GetCurIndex", &UpdateTeamPos::GetCurIndex)
        .Method("myUpdate", [](UpdateTeamPos& m, std::int64_t curTime) { m.myUpdate(curTime); })
        .Method("MovePath", &UpdateTeamPos::MovePath);
}

}  // namespace slg
