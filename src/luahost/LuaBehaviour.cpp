// LuaBehaviour: wake-up, script functions, timers, animation events and destruction.
#include "luahost/LuaBehaviour.h"

#include <fmt/format.h>

#include <utility>

#include "assets/AB.h"
#include "luahost/InvokeTagSort.h"
#include "luahost/LuaInitGlobal.h"
#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/base/MainThreadQueue.h"
#include "platform/base/Time.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/SceneObject.h"

namespace slg {

using platform::Log;
using platform::LuaFunction;
using platform::LuaState;
using platform::Value;

namespace {
// A function-local static is constructed on first use, so it does not depend on the order in which
// other files' statics are set up.
std::shared_ptr<LuaState>& CurrentState() {
    static std::shared_ptr<LuaState> state;
    return state;
}

// The state being replaced may be running right now (a script that starts the scripts afresh), so
// its last owner lets go of it at the next frame start, never inside a call into it.
void Replace(std::shared_ptr<LuaState> next) {
    std::shared_ptr<LuaState> previous = std::exchange(CurrentState(), std::move(next));
    // The closure does nothing when run; it only carries a share of the old state, which goes when
    // the closure is destroyed.
    if (previous) platform::MainThreadQueue::Main().Post([previous] { (void)previous; });
}

bool EndsWith(const std::string& text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}
}  // namespace

// ---------------------------------------------------------------- the process-wide state

std::shared_ptr<LuaState> LuaBehaviour::luaEnv() {
    if (!CurrentState()) {
        Log::Info("LuaBehaviour.luaEnv: no Lua state yet, a new Lua state is made");
        CurrentState() = std::make_shared<LuaState>();
        // A bare state has no libraries added, so the flag of an earlier state must not carry
        // over.
        IsAddLib = false;
    }
    return CurrentState();
}

bool LuaBehaviour::HasLuaEnv() {
    return static_cast<bool>(CurrentState());
}

void LuaBehaviour::SetLuaEnv(std::shared_ptr<LuaState> state) {
    // Leaves IsAddLib as it is, unlike GetNewLuaEnv. After a null state, HasLuaEnv is false until
    // luaEnv() is read again.
    Replace(std::move(state));
}

std::shared_ptr<LuaState> LuaBehaviour::GetNewLuaEnv() {
    Replace(std::make_shared<LuaState>());
    IsAddLib = false;
    return CurrentState();
}

// ---------------------------------------------------------------- wake-up

void LuaBehaviour::Awake() {
    WakeUp();
}

// The order matters: the environment must exist before the script runs in it, and the script must
// have run before its functions can be looked up. With no script name, or a script that can't be
// loaded, binding and the awake lookup still happen, and they can then find only globals or
// injected values.
void LuaBehaviour::WakeUp() {
    MakeEnvironment();
    // Each wake-up overwrites the field, so the bundle does not depend on what the scene or
    // template holds.
    luaScriptAB = LuaInitGlobal::STR_AB_SCRIPT_NAME;
    if (luaScriptName.empty()) {
        Log::Error("LuaBehaviour miss script ============" + gameObject()->name());
    } else {
        RunScript();
    }
    BindFunctions();
    LuaFunction awake = scriptEnv.GetFunction("awake");
    if (awake) awake.Call();
}

void LuaBehaviour::MakeEnvironment() {
    // This object keeps its own share, so replacing the current state later does not close the one
    // its environment lives in.
    _myEnv = luaEnv();
    scriptEnv = _myEnv->NewTable();
    {
        // The metatable's native handle goes at the end of this block: Lua keeps the table alive.
        platform::LuaTable meta = _myEnv->NewTable();
        // Only reads are redirected: a script's plain assignment to a new name lands in scriptEnv,
        // so two behaviours can use the same names without overwriting each other.
        meta.SetTable("__index", _myEnv->Globals());
        scriptEnv.SetMetatable(meta);
    }
    scriptEnv.Set("self", Value(static_cast<platform::Object*>(this)));
    // Set before the script runs, so its top-level code can already use them. A later injection of
    // the same name replaces an earlier one, and one called self would replace the entry above.
    for (const Injection& injection : injections)
        scriptEnv.Set(injection.name, Value(platform::Ref<platform::Object>(injection.value)));
}

void LuaBehaviour::RunScript() {
    // The field itself is changed: Main becomes Main.lua. The suffix test keeps another wake-up
    // from adding it twice.
    if (!EndsWith(luaScriptName, ".lua")) luaScriptName += ".lua";
    auto asset = AB::GetAssetText(luaScriptAB, luaScriptName);
    // The second bundle is tried only when the first one is named script; any other bundle name
    // gets a single attempt.
    if (!asset && luaScriptAB == "script") asset = AB::GetAssetText("script_luac", luaScriptName);
    if (!asset) {
        Log::Error("=====" + luaScriptAB + "#" + luaScriptName);
        return;
    }
    const auto& bytes = asset->bytes();
    // The view carries an explicit length, so zero bytes inside the asset do not cut the chunk
    // short.
    _myEnv->DoString(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                     asset->name(), scriptEnv);
}

void LuaBehaviour::BindFunctions() {
    // Ordinary reads: a global of the same name is found when the script does not define one.
    luaStart = scriptEnv.GetFunction("start");
    luaOnDestroy = scriptEnv.GetFunction("ondestroy");
    luaOnBtn = scriptEnv.GetFunction("onBtn");
    // The flag is read only here, so setting it after the wake-up binds nothing. Unbound, the
    // mouse handlers below return without calling the script.
    if (bMouseListener) {
        luaOnMouseUp = scriptEnv.GetFunction("OnMouseUp");
        luaOnMouseDown = scriptEnv.GetFunction("OnMouseDown");
        luaOnMouseDrag = scriptEnv.GetFunction("OnMouseDrag");
    }
}

// ---------------------------------------------------------------- life events

void LuaBehaviour::Start() {
    if (luaStart) luaStart.Call();
}

void LuaBehaviour::OnDestroy() {
    // The script's own handler comes first, while its environment, injections and state are all
    // still there. The function handles are released after it, then the environment, and the share
    // of the state last.
    if (luaOnDestroy) luaOnDestroy.Call();
    luaStart.reset();
    luaOnDestroy.reset();
    luaOnBtn.reset();
    luaOnMouseDown.reset();
    luaOnMouseDrag.reset();
    luaOnMouseUp.reset();
    if (_myEnv && scriptEnv) {
        scriptEnv.reset();
        _myEnv->Tick();
    }
    injections.clear();
    // This share of the state may be its last, and a script may be destroying this very object.
    if (_myEnv) platform::MainThreadQueue::Main().Post([state = std::move(_myEnv)] { (void)state; });
}

// Timers and native messages share this entry, so the script tells them apart by the tag alone.
// Once OnDestroy has reset the handle, further messages are dropped.
void LuaBehaviour::OnBtn(const std::string& strTag) {
    if (luaOnBtn) luaOnBtn.Call(strTag);
}

void LuaBehaviour::OnMouseDown() {
    if (luaOnMouseDown) luaOnMouseDown.Call();
}

void LuaBehaviour::OnMouseUp() {
    if (luaOnMouseUp) luaOnMouseUp.Call();
}

void LuaBehaviour::OnMouseDrag() {
    if (luaOnMouseDrag) luaOnMouseDrag.Call();
}

void LuaBehaviour::OnAnimEvent(const std::string& strTag) {
    static constexpr std::string_view kPrint = ":__PRINT_ANIM_EVENT";
    // Tested before the effect prefix, so PLAYEFT:boom:__PRINT_ANIM_EVENT is only logged, as
    // PLAYEFT, and plays nothing. The logged name ends at the first colon.
    if (EndsWith(strTag, kPrint)) {
        Log::Info(fmt::format("{} {} at: {}", luaScriptName, strTag.substr(0, strTag.find(':')),
                              platform::Time::realtimeSinceStartup()));
        return;
    }
    static constexpr std::string_view kPlayEffect = "PLAYEFT:";
    if (strTag.starts_with(kPlayEffect)) {
        // The effect is the part between the first and the second ':'.
        const size_t begin = kPlayEffect.size();
        // For PLAYEFT:boom:2, begin is 8 and end is 12, which gives boom; without a second colon
        // the rest of the tag is the effect.
        const size_t end = strTag.find(':', begin);
        if (playEffect)
            playEffect(strTag.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
        return;
    }
    // Any other tag is ignored: animation events never reach the script.
}

// ---------------------------------------------------------------- timers

void LuaBehaviour::SetUpdateTime(const std::string& tag, float delay, float time) {
    // There is one tag for this timer and Work reads it at each tick, so a second call also
    // changes what a repeat that is already running delivers.
    invokeRepeatTag = tag;
    InvokeRepeating("Work", delay, time);
}

void LuaBehaviour::Work() {
    OnBtn(invokeRepeatTag);
}

void LuaBehaviour::CancelUpdate() {
    // The timer is known by the method's name, so this text must stay the same as the one in
    // SetUpdateTime.
    CancelInvoke("Work");
}

// A separate tag and method name let this timer run beside the first one and be cancelled on its
// own.
void LuaBehaviour::SetUpdateTime2(const std::string& tag, float delay, float time) {
    invokeRepeatTag2 = tag;
    InvokeRepeating("Work2", delay, time);
}

void LuaBehaviour::Work2() {
    OnBtn(invokeRepeatTag2);
}

void LuaBehaviour::CancelUpdate2() {
    CancelInvoke("Work2");
}

void LuaBehaviour::SetInvoke(const std::string& tag, float delay) {
    // Each call adds one tag and starts one timer, but nothing ties the two together. New tags go
    // to the back, whatever their delay.
    tagList.emplace_back(delay, tag, platform::Clock::Current().LocalWallMillis());
    Invoke("TimerList", delay);
}

void LuaBehaviour::TimerList() {
    if (tagList.empty()) return;
    // Whatever is first now, not the tag this timer was started for.
    std::string tag = std::move(tagList.front().tag);
    // The entry is taken out before the script is called, because the handler may queue or cancel
    // tags and so change the vector.
    tagList.erase(tagList.begin());
    OnBtn(tag);
}

// Needed when delays differ: after a with 5 s and then b with 1 s, the timer that fires first
// would deliver a. Sorted, b comes first, as (5 - 1) * 1000 outweighs the few milliseconds between
// the calls.
void LuaBehaviour::SortInvokeQueue() {
    InvokeTagSort::Sort(tagList);
}

void LuaBehaviour::CallLuaFunction(const std::string& funcName) {
    // Native callers may still hold this object after OnDestroy has reset the environment; their
    // calls then end here.
    if (!scriptEnv || !scriptEnv.alive()) return;
    // Looked up at each call, so a function the script has redefined since the wake-up is found,
    // unlike the handles bound once.
    if (platform::LuaFunction function = scriptEnv.GetFunction(funcName)) function.Call();
}

void LuaBehaviour::CancelInvokeOnce() {
    // Queue and timers are cleared together: a timer left running would deliver a tag queued later
    // before its delay is over.
    tagList = std::vector<InvokeTag>();
    CancelInvoke("TimerList");
}

void RegisterLuaBehaviour() {
    platform::Reflect::Class<LuaBehaviour>("LuaBehaviour")
        .Base<platform::MonoBehaviour>()
        .Field("luaScriptName", &LuaBehaviour::luaScriptName)
        .Field("luaScriptAB", &LuaBehaviour::luaScriptAB)
        .Field("injections", &LuaBehaviour::injections)
        .Field("bMouseListener", &LuaBehaviour::bMouseListener)
        .Field("scriptEnv", &LuaBehaviour::scriptEnv, false)
        .Field("luaStart", &LuaBehaviour::luaStart, false)
        .Field("luaOnDestroy", &LuaBehaviour::luaOnDestroy, false)
        .Field("luaOnBtn", &LuaBehaviour::luaOnBtn, false)
        .Field("luaOnMouseDown", &LuaBehaviour::luaOnMouseDown, false)
        .Field("luaOnMouseDrag", &LuaBehaviour::luaOnMouseDrag, false)
        .Field("luaOnMouseUp", &LuaBehaviour::luaOnMouseUp, false)
        .Field("invokeRepeatTag", &LuaBehaviour::invokeRepeatTag, false)
        .Field("invokeRepeatTag2", &LuaBehaviour::invokeRepeatTag2, false)
        .Field("tagList", &LuaBehaviour::tagList, false)
        .StaticField("IsAddLib", &LuaBehaviour::IsAddLib)
        .StaticField("lastGCTime", &LuaBehaviour::lastGCTime)
        .StaticProperty("GCInterval", [] { return LuaBehaviour::GCInterval; })
        .Method("OnBtn", &LuaBehaviour::OnBtn)
        .Method("OnAnimEvent", &LuaBehaviour::OnAnimEvent)
        .Method("CallLuaFunction", &LuaBehaviour::CallLuaFunction)
        .Method("SetUpdateTime", &LuaBehaviour::SetUpdateTime)
        .Method("Work", &LuaBehaviour::Work)
        .Method("CancelUpdate", &LuaBehaviour::CancelUpdate)
        .Method("SetUpdateTime2", &LuaBehaviour::SetUpdateTime2)
        .Method("Work2", &LuaBehaviour::Work2)
        .Method("CancelUpdate2", &LuaBehaviour::CancelUpdate2)
        .Method("SetInvoke", &LuaBehaviour::SetInvoke)
        .Method("TimerList", &LuaBehaviour::TimerList)
        .Method("SortInvokeQueue", &LuaBehaviour::SortInvokeQueue)
        .Method("CancelInvokeOnce", &LuaBehaviour::CancelInvokeOnce)
        .Method("OnMouseDown", &LuaBehaviour::OnMouseDown)
        .Method("OnMouseUp", &LuaBehaviour::OnMouseUp)
        .Method("OnMouseDrag", &LuaBehaviour::OnMouseDrag);
}

void LuaBehaviour::ResetForTests() {
    SetLuaEnv(nullptr);
    IsAddLib = false;
    lastGCTime = 0.0f;
}

}  // namespace slg
