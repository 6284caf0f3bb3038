// LuaBehaviour: the component that gives a scene object its behaviour from a Lua script. It runs the
// script in a private environment (whose reads fall through to the globals), forwards life events,
// pointer events and native messages (OnBtn) to the functions the script defines, and offers timers:
// two repeating ones and a queue of one-shot tags, all delivered through OnBtn.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "luahost/Injection.h"
#include "luahost/InvokeTag.h"
#include "platform/lua/LuaFunction.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/LuaTable.h"
#include "platform/runtime/MonoBehaviour.h"

namespace slg {

class LuaBehaviour : public platform::MonoBehaviour {
  public:
    // --- set in the scene or template ---
    std::string luaScriptName;
    std::string luaScriptAB;
    std::vector<Injection> injections;
    bool bMouseListener = false;

    // --- script side ---
    platform::LuaTable scriptEnv;
    // The state that owns scriptEnv; kept so the environment can be released into it at destruction.
    std::shared_ptr<platform::LuaState> _myEnv;
    platform::LuaFunction luaStart, luaOnDestroy, luaOnBtn, luaOnMouseDown, luaOnMouseDrag, luaOnMouseUp;

    std::string invokeRepeatTag = "invokeRepeat";
    std::string invokeRepeatTag2 = "invokeRepeat2";
    std::vector<InvokeTag> tagList;

    // --- process-wide ---
    static inline bool IsAddLib = false;
    static inline float lastGCTime = 0.0f;
    static constexpr float GCInterval = 1.0f;
    // Where "PLAYEFT:<effect>" animation events play their effect (installed by the audio pool, which
    // sits above this tier); unset, the tags are ignored like any other.
    static inline std::function<void(const std::string& effect)> playEffect;
    // Restores every process-wide value here to its start-of-process value: no Lua state, no libraries
    // added, no collection yet.
    static void ResetForTests();

    // The current Lua state; reading it when there is none makes a bare one (and logs that).
    static std::shared_ptr<platform::LuaState> luaEnv();
    static bool HasLuaEnv();
    // Replaces the current state (none drops it). Whoever still holds the old one keeps it open; the
    // current holder's share goes at the next frame start (it may be running this very moment).
    static void SetLuaEnv(std::shared_ptr<platform::LuaState> state);
    // Always makes a new state, stores it as luaEnv and resets IsAddLib; the previous state is not
    // disposed here.
    static std::shared_ptr<platform::LuaState> GetNewLuaEnv();

    // The general message from native code or timers to the script.
    void OnBtn(const std::string& strTag);
    void OnAnimEvent(const std::string& strTag);
    // Calls the script function of that name without arguments (an ordinary read of the environment,
    // so a global of that name serves when the script defines none); skipped when there is none.
    // Native map components report their animations and arrivals this way.
    void CallLuaFunction(const std::string& funcName);

    void SetUpdateTime(const std::string& tag, float delay, float time);
    void Work();
    void CancelUpdate();
    void SetUpdateTime2(const std::string& tag, float delay, float time);
    void Work2();
    void CancelUpdate2();

    void SetInvoke(const std::string& tag, float delay);
    void TimerList();
    void SortInvokeQueue();
    void CancelInvokeOnce();

    void OnMouseDown();
    void OnMouseUp();
    void OnMouseDrag();

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The whole wake-up: a new environment, the script run in it, the functions bound, "awake" called.
    // Subclasses bind their own functions after it.
    virtual void WakeUp();

  private:
    void MakeEnvironment();
    void RunScript();
    void BindFunctions();
};

}  // namespace slg
