// UpdateMaterial: frame names, facings, turns and moves of a CPU-animated soldier.
#include "mapunits/UpdateMaterial.h"

#include <algorithm>
#include <cmath>

#include "luahost/LuaBehaviour.h"
#include "mapunits/UnitRandom.h"
#include "mapunits/UpdateHelper.h"
#include "platform/base/Log.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace slg {

using platform::Vector3;

// Animates a soldier by swapping its body and shadow sprites. Start enters it in UpdateHelper's
// list, whose sweep calls MyUpdate: this advances the turns, builds a frame name from action,
// direction and index, and has ShowFrame draw it and move the index on. SetMatName comes before
// SetMatFrame, which looks up the action by the stored name. Position moves run apart from the
// sweep, on the repeating MoveTick.
void UpdateMaterial::Awake() {
    lua = gameObject()->GetComponent<LuaBehaviour>();
}

void UpdateMaterial::Start() {
    Regist();
}

// isRegist keeps the soldier in the sweep's list once at most; the sweep clears it when it drops
// the soldier.
void UpdateMaterial::Regist() {
    if (isRegist) return;
    isRegist = true;
    UpdateHelper::Instance().RegisterSoldier(this);
}

// A soldier stopped and resumed before the sweep passes it is still listed, so setting the flag is
// enough and it keeps its place.
void UpdateMaterial::ResumeUpdate() {
    updateAct = true;
    Regist();
}

void UpdateMaterial::SetMatName(const std::string& strSoName) {
    _strName = strSoName;
    const std::string& bundle = LD::GetSoABName(strSoName);
    soDic = AB::GetAssetSoSpriteList(bundle, strSoName, false);
    soDic_shadow = AB::GetAssetSoSpriteList(bundle, strSoName + "_Shadow", false);
    // The old table goes first, so a failed load cannot go on showing the previous soldier's
    // frames.
    frames_.reset();
    if (!soDic || !soDic_shadow) {
        platform::Log::Error("Can't find spritelist ==================>" + strSoName);
        return;
    }
    frames_ = SharedFrames(strSoName, *soDic, *soDic_shadow);
}

// Merges both lists into one table by frame name, so that a step needs a single lookup. The static
// map holds weak pointers and does not keep a table alive; the soldiers' own pointers do.
std::shared_ptr<const UpdateMaterial::FrameTable> UpdateMaterial::SharedFrames(const std::string& soldier,
                                                                               const AB::SpriteMap& body,
                                                                               const AB::SpriteMap& shadow) {
    // Kept while a soldier of that name uses it; lists loaded afresh (other sprites) make a new table.
    static std::unordered_map<std::string, std::weak_ptr<const FrameTable>> tables;
    // Compares the sprites themselves as well as the names, since a reloaded list can have the
    // same names with other sprites.
    const auto same = [&](const FrameTable& table) {
        // The table holds the names of both lists together, so it can't be smaller than the larger
        // one.
        if (table.size() < std::max(body.size(), shadow.size())) return false;
        for (const auto& [name, sprite] : body) {
            auto it = table.find(name);
            if (it == table.end() || it->second.body.shared() != sprite.shared()) return false;
        }
        for (const auto& [name, sprite] : shadow) {
            auto it = table.find(name);
            if (it == table.end() || it->second.shadow.shared() != sprite.shared()) return false;
        }
        return true;
    };
    // For a name not seen before, the lookup adds an empty weak pointer, whose lock gives null.
    if (auto existing = tables[soldier].lock(); existing && same(*existing)) return existing;
    auto table = std::make_shared<FrameTable>();
    for (const auto& [name, sprite] : body) {
        FrameSprites& entry = (*table)[name];
        entry.body = sprite;
        entry.hasBody = true;
    }
    for (const auto& [name, sprite] : shadow) {
        FrameSprites& entry = (*table)[name];
        entry.shadow = sprite;
        entry.hasShadow = true;
    }
    // Soldiers still using a replaced table keep it through their own pointers.
    tables[soldier] = table;
    return table;
}

void UpdateMaterial::SetMatFrame(const std::string& act, std::int32_t Count, bool isRand,
                                 std::int32_t Count2) {
    _Act = act;
    _Count1 = Count;
    _Count2 = Count2;
    _indexMax = Count;
    // A random start falls on 1 to Count - 1, as the upper bound is left out: 8 frames give 1 to
    // 7. With a Count of 1 or less it is 1.
    _index = isRand && Count > 1 ? UnitRandom::Range(1, Count) : 1;
    actMap = &LD::GetSoldierMap(_strName, _Act);
    // Set from the requested action only; when NextFrame later switches between F1 and F2 it stays
    // as it is.
    _isAttacking = act == "F1";
}

// The direction is stored even without a renderer, for the next frame name. The flips are written
// only when the body's changes, and the shadow then follows the body.
void UpdateMaterial::SetMatDir(std::int32_t Dir, std::int32_t Flip) {
    _Dir = Dir;
    const bool mirrored = Flip == 1;
    platform::SpriteRenderer* body = meshRenderer.get();
    if (!body || body->flipX() == mirrored) return;
    body->SetFlipX(mirrored);
    if (platform::SpriteRenderer* shadow = shadowRender.get()) shadow->SetFlipX(mirrored);
}

void UpdateMaterial::SetMatColor(const platform::Color& c) {
    if (platform::SpriteRenderer* body = meshRenderer.get()) body->SetColor(c);
    // The shadow gets opaque white whatever colour the body takes.
    if (platform::SpriteRenderer* shadow = shadowRender.get()) shadow->SetColor(platform::Color(1, 1, 1, 1));
}

void UpdateMaterial::SetLongRageAtk(bool isLongRageAtk, std::int32_t longRageAtkCurFrame) {
    _isLongRageAtk = isLongRageAtk;
    _longRageAtkCurFrame = longRageAtkCurFrame;
}

// Directions 3 and 5 are the two ends and are not mirrored; 2, 1 and 4 lie between them and are
// mirrored for angles of zero and up. So 45 gives {2, 1}, -45 gives {2, 0}, 90 gives {1, 1} and
// 180 gives {5, 0}.
std::pair<std::int32_t, std::int32_t> UpdateMaterial::Facing(float degree) {
    const float a = std::fabs(degree);
    const std::int32_t mirrored = degree >= 0.0f ? 1 : 0;
    if (a < 17.0f) return {3, 0};
    if (a < 72.0f) return {2, mirrored};
    if (a < 108.0f) return {1, mirrored};
    if (a < 163.0f) return {4, mirrored};
    return {5, 0};
}

void UpdateMaterial::UpdateDir() {
    // One correction is enough for an angle less than a full turn out of range: 190 becomes -170.
    if (curentDegree > 180.0f) curentDegree -= 360.0f;
    if (curentDegree < -180.0f) curentDegree += 360.0f;
    const auto [direction, flip] = Facing(curentDegree);
    _Dir = direction;
    _Flip = flip;
    SetMatDir(_Dir, _Flip);
}

// Sets the facing at once and ends a running turn, since TurnStep takes a zero deltaDegree as no
// turn. A turn waiting from DelayRotateDegree is dropped only when stopMove is true.
void UpdateMaterial::SetDegree(float degress, bool stopMove) {
    curentDegree = toDegree = degress;
    deltaDegree = 0.0f;
    if (stopMove) {
        _dRotateTime = 0.0f;
        StopMove();
    }
    UpdateDir();
}

// Replaces a turn in progress, starting from the angle reached so far. If the soldier already
// faces the target, deltaDegree is 0 and nothing runs.
void UpdateMaterial::RotateDegree(float to, float delay, float time) {
    _delay = delay;
    _time = time;
    toDegree = to;
    // From 170 to -170 the difference is -340, which becomes 20, so the soldier turns 20 degrees
    // across 180 instead of going back through 0. Over 2 seconds that is 10 degrees a second.
    float diff = to - curentDegree;
    // Across 0 or 180 the short way round may wrap.
    if (curentDegree * to <= 0.0f && diff > 180.0f)
        diff -= 360.0f;
    else if (diff < -180.0f)
        diff += 360.0f;
    deltaDegree = diff / time;
}

// Holds one waiting turn; a second call replaces the first. A worktime of zero or less leaves
// nothing waiting.
void UpdateMaterial::DelayRotateDegree(float worktime, float midDegree, float to, float delay, float time) {
    ri = RotateInfo{midDegree, to, delay, time};
    _dRotateTime = worktime;
}

void UpdateMaterial::TurnStep() {
    if (deltaDegree == 0.0f) return;
    // A delay of 0.25 runs down to 0.15, 0.05 and -0.05, so the turn moves on the third step.
    _delay -= kStep;
    if (_delay > 0.0f) return;
    // The last step sets the target itself, so rounding leaves no error. A 50 degree turn over
    // 0.25 s moves 20, then 20, then jumps to the end; a time of one step or less jumps at once.
    if (_time > kStep) {
        _time -= kStep;
        curentDegree += deltaDegree * kStep;
    } else {
        _time = 0.0f;
        deltaDegree = 0.0f;
        curentDegree = toDegree;
    }
    UpdateDir();
}

void UpdateMaterial::DelayedTurnStep() {
    if (_dRotateTime <= 0.0f) return;
    _dRotateTime -= kStep;
    // Starts with up to one step still to go: 0.35 runs down to 0.25, 0.15 and 0.05, and the third
    // step starts the turn. TurnStep has already run in this pass, so the turn first moves on the
    // next one.
    if (_dRotateTime > kStep) return;
    _dRotateTime = 0.0f;
    RotateDegree(ri.to, ri.delay, ri.time);
}

void UpdateMaterial::MyUpdate() {
    TurnStep();
    DelayedTurnStep();
    // Turns advance even without sprite lists; only the drawing is left out.
    if (!soDic || !soDic_shadow) return;
    if (actMap) {
        try {
            strFrame = LD::GetSoFrame(*actMap, _strName, _Act, _Dir, _index);
        } catch (const std::out_of_range&) {
            // A direction outside 1 to 5 has no name: the previous frame stays.
        }
    }
    ShowFrame();
}

void UpdateMaterial::ShowFrame() {
    // Without a table the iterator is only a placeholder; the next test checks frames_ first and
    // so never compares it.
    auto frame = frames_ ? frames_->find(strFrame) : FrameTable::const_iterator();
    if (!frames_ || frame == frames_->end() || !frame->second.hasBody) {
        platform::Log::Error("Can't find frame image ==================>" + strFrame);
        // Returning before NextFrame keeps the index, so the next step asks for the same index
        // again.
        return;
    }
    if (!frame->second.hasShadow) {
        platform::Log::Error("Can't find shadow frame image ==================>" + strFrame);
        return;
    }
    if (platform::SpriteRenderer* r = meshRenderer.get()) r->SetSprite(frame->second.body);
    if (platform::SpriteRenderer* r = shadowRender.get()) r->SetSprite(frame->second.shadow);
    // Tested before NextFrame, while _index still names the frame just shown.
    if (_isLongRageAtk && _isAttacking && _index == _longRageAtkCurFrame) CallLua("PlayLongRageAtk");
    NextFrame();
}

// Frames run from 1 to _indexMax and start over. With a positive _Count2 each new round picks F2
// or F1 with even chance, whatever action was set before; otherwise the same action repeats.
void UpdateMaterial::NextFrame() {
    _index += 1;
    if (_index <= _indexMax) return;
    _index = 1;
    if (_Count2 <= 0) return;
    if (UnitRandom::Range(0, 2) == 0) {
        _Act = "F2";
        _indexMax = _Count2;
    } else {
        _Act = "F1";
        _indexMax = _Count1;
    }
    // The map has to change together with _Act, because MyUpdate uses both to name the frame.
    actMap = &LD::GetSoldierMap(_strName, _Act);
}

void UpdateMaterial::MoveToNewPosition(const Vector3& pos, float delay, float time) {
    _moveDelay = delay;
    _moveTime = time;
    toPos = pos;
    // A speed in local units per second: 1 unit over 0.5 s is 2 a second, or 0.04 a tick.
    moveDelta = (pos - transform()->localPosition()) / time;
    // Without this a second move would leave two repeating ticks, and the soldier would move at
    // double pace.
    CancelInvoke("MoveTick");
    InvokeRepeating("MoveTick", 0.0f, kMoveTick);
}

// Waits out the delay, then moves by equal steps. A time of 0.05 gives two steps and then a last
// tick that sets toPos exactly, cancels the repeat and tells Lua.
void UpdateMaterial::MoveTick() {
    _moveDelay -= kMoveTick;
    if (_moveDelay > 0.0f) return;
    if (_moveTime > kMoveTick) {
        _moveTime -= kMoveTick;
        transform()->SetLocalPosition(transform()->localPosition() + moveDelta * kMoveTick);
        return;
    }
    _moveTime = 0.0f;
    transform()->SetLocalPosition(toPos);
    StopMove();
}

// Lua hears stopFollow even if no move was running. StopInvoke ends a move without telling it.
void UpdateMaterial::StopMove() {
    StopInvoke();
    CallLua("stopFollow");
}

void UpdateMaterial::StopInvoke() {
    CancelInvoke("MoveTick");
}

void UpdateMaterial::CallLua(const char* name) {
    // A unit without a Lua behaviour, as looked up in Awake, skips the call.
    if (LuaBehaviour* behaviour = lua.get()) behaviour->CallLuaFunction(name);
}

void RegisterUpdateMaterial() {
    platform::Reflect::Class<RotateInfo>("RotateInfo")
        .Field("midDegree", &RotateInfo::midDegree)
        .Field("to", &RotateInfo::to)
        .Field("delay", &RotateInfo::delay)
        .Field("time", &RotateInfo::time);
    // The name MoveTick must stay the same as the string given to InvokeRepeating and
    // CancelInvoke, which refer to it by name.
    platform::Reflect::Class<UpdateMaterial>("UpdateMaterial")
        .Base<platform::MonoBehaviour>()
        .Field("meshRenderer", &UpdateMaterial::meshRenderer)
        .Field("shadowRender", &UpdateMaterial::shadowRender)
        .Field("lua", &UpdateMaterial::lua, false)
        .Field("isRegist", &UpdateMaterial::isRegist, false)
        .Field("updateAct", &UpdateMaterial::updateAct, false)
        .Field("_strName", &UpdateMaterial::_strName, false)
        .Field("_Act", &UpdateMaterial::_Act, false)
        .Field("_index", &UpdateMaterial::_index, false)
        .Field("_indexMax", &UpdateMaterial::_indexMax, false)
        .Field("_Count1", &UpdateMaterial::_Count1, false)
        .Field("_Count2", &UpdateMaterial::_Count2, false)
        .Field("_Dir", &UpdateMaterial::_Dir, false)
        .Field("_Flip", &UpdateMaterial::_Flip, false)
        .Field("strFrame", &UpdateMaterial::strFrame, false)
        .Field("_isAttacking", &UpdateMaterial::_isAttacking, false)
        .Field("_isLongRageAtk", &UpdateMaterial::_isLongRageAtk, false)
        .Field("_longRageAtkCurFrame", &UpdateMaterial::_longRageAtkCurFrame, false)
        .Field("_bFightRound", &UpdateMaterial::_bFightRound, false)
        .Field("curentDegree", &UpdateMaterial::curentDegree, false)
        .Field("toDegree", &UpdateMaterial::toDegree, false)
        .Field("deltaDegree", &UpdateMaterial::deltaDegree, false)
        .Field("_delay", &UpdateMaterial::_delay, false)
        .Field("_time", &UpdateMaterial::_time, false)
        .Field("ri", &UpdateMaterial::ri, false)
        .Field("_dRotateTime", &UpdateMaterial::_dRotateTime, false)
        .Field("_moveDelay", &UpdateMaterial::_moveDelay, false)
        .Field("_moveTime", &UpdateMaterial::_moveTime, false)
        .Field("toPos", &UpdateMaterial::toPos, false)
        .Field("moveDelta", &UpdateMaterial::moveDelta, false)
        .Method("SetMatName", &UpdateMaterial::SetMatName)
        .Method("SetMatFrame", &UpdateMaterial::SetMatFrame)
        .Method("SetMatDir", &UpdateMaterial::SetMatDir)
        .Method("SetMatColor", &UpdateMaterial::SetMatColor)
        .Method("SetLongRageAtk", &UpdateMaterial::SetLongRageAtk)
        .Method("SetFightRound", &UpdateMaterial::SetFightRound)
        .Method("StopUpdate", &UpdateMaterial::StopUpdate)
        .Method("ResumeUpdate", &UpdateMaterial::ResumeUpdate)
        .Method("SetDegree", &UpdateMaterial::SetDegree)
        .Method("RotateDegree", &UpdateMaterial::RotateDegree)
        .Method("DelayRotateDegree", &UpdateMaterial::DelayRotateDegree)
        .Method("MoveToNewPosition", &UpdateMaterial::MoveToNewPosition)
        .Method("StopMove", &UpdateMaterial::StopMove)
        .Method("StopInvoke", &UpdateMaterial::StopInvoke)
        .Method("MyUpdate", &UpdateMaterial::MyUpdate)
        .Method("MoveTick", &UpdateMaterial::MoveTick);
}

}  // namespace slg
