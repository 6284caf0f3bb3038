// LuaHelp's skeletal-animation completion callbacks: script functions called whenever a UI skeleton's
// animation completes, kept in one list so the Lua environment can drop them all before its state goes.
#include <stdexcept>

#include "luahost/LuaHelp.h"
#include "platform/reflect/Reflect.h"
#include "platform/ui/SkeletonGraphic.h"

namespace slg {

using platform::AnimationState;

void LuaHelp::SkelAnimAddCallBack(platform::SkeletonGraphic* animation,
                                  platform::Value::Function ClickEvent) {
    if (!animation) throw std::invalid_argument("SkelAnimAddCallBack: the animation is missing");
    AnimationState* state = animation->animationState();
    if (!state) throw std::invalid_argument("SkelAnimAddCallBack: the animation has no skeleton data");
    // The finished track does not matter to the scripts: they asked about the animation as a whole.
    AnimationState::Listener handler = [ClickEvent](AnimationState::TrackEntry&) {
        if (ClickEvent) ClickEvent({});
    };
    const AnimationState::ListenerId id = state->AddCompleteListener(handler);
    _listSkelAnim.push_back({platform::Ref<platform::SkeletonGraphic>(animation), std::move(handler), id});
}

void LuaHelp::SkelAnimRemoveCallBack(platform::SkeletonGraphic* animation) {
    if (!animation) return;
    for (auto it = _listSkelAnim.begin(); it != _listSkelAnim.end(); ++it) {
        if (it->sg.get() != animation) continue;
        if (AnimationState* state = animation->animationState()) state->RemoveListener(it->listenerId);
        _listSkelAnim.erase(it);
        return;
    }
}

void LuaHelp::ClearAllSkelAnimCallBack() {
    for (skelAnimData& record : _listSkelAnim) {
        // The Lua state goes after a scene change, when the old scene's skeletons are already
        // destroyed (their handlers went with them): skip those, but drop every record's handler, as
        // each holds a script function that would keep the state from being disposed.
        if (platform::SkeletonGraphic* graphic = record.sg.get()) {
            if (AnimationState* state = graphic->animationState()) state->RemoveListener(record.listenerId);
        }
        record.sg = nullptr;
        record.callback = nullptr;
    }
    _listSkelAnim = {};
}

void RegisterLuaHelpSkeleton() {
    // The handler is native (it calls the script's function); scripts see which graphic each record
    // belongs to.
    platform::Reflect::Class<LuaHelp::skelAnimData>("skelAnimData").Field("sg", &LuaHelp::skelAnimData::sg);
    platform::Reflect::Class<LuaHelp>("LuaHelp")
        .StaticField("_listSkelAnim", &LuaHelp::_listSkelAnim)
        .StaticMethod("SkelAnimAddCallBack", &LuaHelp::SkelAnimAddCallBack)
        .StaticMethod("SkelAnimRemoveCallBack", &LuaHelp::SkelAnimRemoveCallBack)
        .StaticMethod("ClearAllSkelAnimCallBack", &LuaHelp::ClearAllSkelAnimCallBack);
}

}  // namespace slg
