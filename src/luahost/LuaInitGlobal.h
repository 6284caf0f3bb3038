// LuaInitGlobal: the Lua environment of the process. It builds the one Lua state (modules, the
// script loader, the main script), takes the script functions that native code calls out of the Lua
// globals, drops them again before the state goes, disposes the state over frames, and, as a scene
// component, answers the engine's late sprite-atlas requests.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/assets/SpriteAtlasManager.h"
#include "platform/lua/LuaFunction.h"
#include "platform/runtime/Coroutine.h"
#include "platform/runtime/MonoBehaviour.h"

namespace slg {

class LuaInitGlobal : public platform::MonoBehaviour {
  public:
    static inline bool isInit = false;
    // The bundle plain script names load from; "script_luac" once "script" turned out to lack LuaMain.
    static inline std::string STR_AB_SCRIPT_NAME = "script";
    // The active scene's name, cached by the first JudgeScene.
    static inline std::optional<std::string> sn;
    // A 1024-bit RSA public key (exponent 65537) as the Base64 text of a 148-byte public-key blob.
    // Configuration for the scripts; the shell itself never uses it.
    static const char* const kDefaultPublicKey;
    static inline std::string PUBLIC_KEY = kDefaultPublicKey;

    static inline platform::LuaFunction luaKeyEscape;
    static inline platform::LuaFunction LuaFocusChanged;
    static inline platform::LuaFunction luaBlurCallBack;
    static inline platform::LuaFunction luaRotateCallBack;
    static inline platform::LuaFunction luaOnprogressBack;
    static inline platform::LuaFunction luaOnfinish;
    static inline platform::LuaFunction luaOnUpdateFail;
    // Restores every process-wide value above to its start-of-process value; every bound native field
    // is cleared as ClearNativeRef clears it. The hooks below stay: the registration lists install them.
    static void ResetForTests();

    // The four statements the main chunk runs.
    static const char* const kMainChunk;
    static const char* const kArtSceneNames;
    // The message of the "TipUpdate" dialog a refused disposal shows when logging is full ("isLog" 4).
    static const char* const kDisposeFailedText;

    // Builds a new state and runs the main chunk; does nothing when already initialised and `force`
    // is false. Errors of the main chunk reach the caller as platform::LuaError.
    static void InitLua(bool force);
    // A routine over frames: clears the native references, waits for the end of the frame, unloads
    // every bundle, disposes the state (refused while native code holds script functions).
    static platform::Coroutine DisposeLua();
    // Sets every native field that holds a bound script function to none, and runs the clear hooks.
    static void ClearNativeRef();
    // Native objects that keep script functions outside the bound fields (in callbacks made from them)
    // drop them in a hook, so a disposal of the state is not refused because of them. The id removes it.
    static int AddClearHook(std::function<void()> hook);
    static void RemoveClearHook(int id);
    static bool JudgeScene();

    // Loads the atlas for a tag ("Hero_Icons" from bundle "hero") and passes it (or none) on.
    void RequestAtlas(const std::string& tag, const platform::SpriteAtlasManager::Callback& callback);

    // A native field that takes the Lua global `luaGlobal` after the main script has run, and is set
    // to none by ClearNativeRef. Classes that keep a bound script function bind their field once, from
    // their registration; LuaInitGlobal binds its own seven through BindOwnGlobals. Returns true.
    static bool BindGlobal(std::string luaGlobal, platform::LuaFunction* field);
    static void BindOwnGlobals();

    // What the screens above the Lua environment do at its milestones (installed by the controllers
    // when the process registers its classes; unset ones are skipped): the main script has run, and a
    // refused disposal is shown to a developer with full logging (the text to show).
    static inline std::function<void()> onScriptsStarted;
    static inline std::function<void(const std::string& text)> showDisposeFailure;
    // The bindings in registration order.
    static const std::vector<std::pair<std::string, platform::LuaFunction*>>& BoundGlobals();
    // Reads every bound global into its field (none when absent or not a function).
    static void ReadBoundGlobals();
    // Native code above the Lua host that keeps script functions outside the bound globals (the UI
    // widgets' refresh callbacks) or state made for the scripts (queued path answers) registers a hook
    // here; ClearNativeRef runs the hooks, in registration order, after it has set
    // the bound fields to none.
    // The same as AddClearHook, for hooks that stay for the whole process.
    static void AddClearNativeRefHook(std::function<void()> hook);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    static std::vector<std::pair<std::string, platform::LuaFunction*>>& Bindings();
    static std::vector<std::pair<int, std::function<void()>>>& ClearHooks();
    static void ReportRefusedDisposal(const std::string& reason);
    int atlasHandler_ = 0;
};

}  // namespace slg
