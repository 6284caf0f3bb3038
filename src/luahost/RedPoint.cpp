// RedPoint: binding, drawing and the Lua hook.
#include "luahost/RedPoint.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "luahost/LuaBehaviour.h"
#include "luahost/LuaInitGlobal.h"
#include "luahost/RedPointMgr.h"
#include "platform/base/Log.h"
#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/EnumBuilder.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace slg {

namespace {

// Live badges, so the Lua environment can take their hooks back before its state goes.
std::vector<platform::Ref<RedPoint>>& LiveBadges() {
    // A function-local static is built on first use, so Awake can add to the list without
    // depending on static initialisation order.
    static std::vector<platform::Ref<RedPoint>> badges;
    return badges;
}

const char* TrueFalse(bool b) {
    return b ? "True" : "False";
}

}  // namespace

void RedPoint::Awake() {
    // OnDestroy takes the entry out again, so the list covers a badge from Awake to its
    // destruction.
    LiveBadges().emplace_back(this);
}

void RedPoint::Start() {
    // Binding draws the badge at once, so ShowUI can run before the next line has prepared the
    // hook; ShowUI therefore prepares it too. With the default rpe of -1 no node is found and
    // nothing is bound.
    if (autoRegist) RedPointMgr::RegistUiNode(rpe, this);
    PrepareLuaHook();
}

void RedPoint::OnDestroy() {
    // Only the node named by the current rpe is searched, so rpe must still be the id the badge
    // was bound under. InitRedPoint keeps to this by unbinding before it overwrites rpe.
    RedPointMgr::OffRegistUiNode(rpe, this);
    luaShowUI.reset();
    std::erase_if(LiveBadges(), [this](const platform::Ref<RedPoint>& b) { return !b || b.get() == this; });
}

void RedPoint::InitRedPoint(std::int64_t rpeid) {
    // A badge moved to another node stops showing the old one.
    if (rpeid != rpe) RedPointMgr::OffRegistUiNode(rpe, this);
    rpe = rpeid;
    RedPointMgr::RegistUiNode(rpe, this);
}

// Does nothing once a hook is held, so calling it before every draw is cheap. A lua reference that
// is already set wins over the component lookup. If no behaviour or function is found the hook
// stays empty and the next ShowUI tries again, which also restores a hook taken by DropLuaHooks.
void RedPoint::PrepareLuaHook() {
    if (!UseLua || luaShowUI) return;
    if (!lua) lua = GetComponent<LuaBehaviour>();
    if (LuaBehaviour* behaviour = lua.get()) luaShowUI = behaviour->scriptEnv.GetFunction(kLuaHook);
}

void RedPoint::ShowUI(int num) {
    const platform::Transform* parent = transform()->parent();
    platform::Log::Info(fmt::format("redpoint show, parent: {} event: {} num:{} UseLua:{} bUseNum:{}",
                                    parent != nullptr ? parent->gameObject()->name() : std::string(), rpe,
                                    num, TrueFalse(UseLua), TrueFalse(bUseNum)));
    // The Lua path returns before any object is switched on or off, so the script must handle
    // hiding as well, including for a count of 0.
    if (UseLua) {
        PrepareLuaHook();
        if (luaShowUI) luaShowUI.Call(LuaText(num));
        return;
    }
    // Relative changes can take a count below zero; such a count hides the badge just as 0 does.
    if (num <= 0) {
        gameObject()->SetActive(false);
        return;
    }
    gameObject()->SetActive(true);
    platform::Text* label = txt.get();
    platform::SceneObject* background = label != nullptr && label->transform()->parent() != nullptr
                                            ? label->transform()->parent()->gameObject()
                                            : nullptr;
    // The number background and the dot exclude each other: bUseNum shows one and hides the other.
    // A missing label, label parent or image is skipped.
    if (background != nullptr) background->SetActive(bUseNum);
    if (platform::Image* dot = img.get()) dot->gameObject()->SetActive(!bUseNum);
    if (bUseNum) SetNum(num);
}

// The cap is inclusive. With maxnum 99, a count of 99 gives "99" for every type, while 100 gives
// "99" for MaxNum, "99+" for Plus, "..." for Dot and "100" for the rest.
std::string RedPoint::NumText(int num) const {
    if (num <= maxnum) return std::to_string(num);
    switch (maxNumType) {
        case MaxNumType::MaxNum:
            return std::to_string(maxnum);
        case MaxNumType::Plus:
            return std::to_string(maxnum) + "+";
        case MaxNumType::Dot:
            return "...";
        default:
            return std::to_string(num);
    }
}

void RedPoint::SetNum(int num) {
    if (platform::Text* label = txt.get()) label->SetText(NumText(num));
}

// The count goes out uncapped, so the script applies maxnum itself: 150 on a badge with default
// settings gives "150;99;2;1".
std::string RedPoint::LuaText(int num) const {
    return fmt::format("{};{};{};{}", num, maxnum, static_cast<int>(maxNumType), bUseNum ? 1 : 0);
}

void RedPoint::DropLuaHooks() {
    for (const auto& badge : LiveBadges())
        if (RedPoint* live = badge.get()) live->luaShowUI.reset();
}

void RegisterRedPoint() {
    platform::Reflect::Enum<MaxNumType>("MaxNumType")
        .Value("NoLimit", MaxNumType::NoLimit)
        .Value("MaxNum", MaxNumType::MaxNum)
        .Value("Plus", MaxNumType::Plus)
        .Value("Dot", MaxNumType::Dot)
        .Value("Customize1", MaxNumType::Customize1)
        .Value("Customize2", MaxNumType::Customize2)
        .Value("Customize3", MaxNumType::Customize3)
        .Value("Customize4", MaxNumType::Customize4);
    platform::Reflect::Class<RedPoint>("RedPoint")
        .Base<platform::MonoBehaviour>()
        .Field("autoRegist", &RedPoint::autoRegist)
        .Field("rpe", &RedPoint::rpe)
        .Field("UseLua", &RedPoint::UseLua)
        .Field("bUseNum", &RedPoint::bUseNum)
        .Field("maxnum", &RedPoint::maxnum)
        .Field("maxNumType", &RedPoint::maxNumType)
        .Field("txt", &RedPoint::txt)
        .Field("img", &RedPoint::img)
        .Field("lua", &RedPoint::lua)
        .Method("InitRedPoint", &RedPoint::InitRedPoint)
        .Method("ShowUI", &RedPoint::ShowUI)
        .Method("SetNum", &RedPoint::SetNum);
    // A badge that kept its hook would keep the Lua state from being disposed.
    LuaInitGlobal::AddClearHook(&RedPoint::DropLuaHooks);
}

}  // namespace slg
