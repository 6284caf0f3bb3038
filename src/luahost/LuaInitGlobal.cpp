// LuaInitGlobal: initialisation, bound globals, disposal over frames, atlas requests, scene test.
#include "luahost/LuaInitGlobal.h"

#include <fmt/format.h>

#include "assets/AB.h"
#include "assets/AssetBundleHelper.h"
#include "luahost/LuaBehaviour.h"
#include "luahost/LuaHelp.h"
#include "luahost/LuaScriptLoader.h"
#include "net/proto/DescriptorSet.h"
#include "platform/base/Log.h"
#include "platform/core/Singleton.h"
#include "platform/lua/LuaError.h"
#include "platform/lua/LuaModules.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/tween/DOTween.h"
#include "platform/ui/Text.h"
#include "startup/LD.h"

namespace slg {

using platform::Log;
using platform::LuaFunction;

// Brings the Lua state of the process up and down and links native function fields to Lua globals.
// Registrations fill the binding list first; InitLua then creates a state, adds modules and the
// loader, runs the main chunk and copies the named globals into the bound fields. DisposeLua goes
// the other way: ClearNativeRef empties the fields and runs the hooks, the frame ends, the bundles
// go and the state is disposed. Lists and flags are static and shared, while the atlas handler
// belongs to one component between OnEnable and OnDisable.
const char* const LuaInitGlobal::kDefaultPublicKey =
    "BgIAAACkAABSU0ExAAQAAAEAAQAx57yXoH/707gnn5/UFUYmxu7dj0DtKu0B/OJrNkynUJt9q/"
    "U+4LQNRb2WVxOBRLRnSTfNBbjT1sq8PIH6"
    "AffEeFWPkjfTyLPwJ4NKsV55t9r/RauZV0QnH69/pXLlXHLBuan4EZ20XSWoYrpEZ+CuBYVco8oGUTkvAkKfaI8Evw==";

// The statements run top to bottom as one chunk, so the require has to stay first: the later lines
// use LuaMain. luaM is assigned without "local" and so remains a global after the chunk ends.
const char* const LuaInitGlobal::kMainChunk =
    "require 'LuaMain'\n"
    "luaM=LuaMain:new(nil)\n"
    "LuaMain:LoadPB()\n"
    "luaM:LoadManager()";

const char* const LuaInitGlobal::kArtSceneNames = "ArtEditorScene,qitachangjingdmingzi";

const char* const LuaInitGlobal::kDisposeFailedText = "清理 Lua 运行环境失败，已打开日志时请联系程序";

namespace {
const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}
}  // namespace

// ---------------------------------------------------------------- bound globals

std::vector<std::pair<std::string, LuaFunction*>>& LuaInitGlobal::Bindings() {
    // Local to the function, so the list exists as soon as the first registration asks for it,
    // whatever order static objects are built in.
    static std::vector<std::pair<std::string, LuaFunction*>> bindings;
    return bindings;
}

// Stores the pointer, not the function, and entries are never removed: the field has to live as
// long as the process. If one field is bound to two globals, the later binding wins on each read.
bool LuaInitGlobal::BindGlobal(std::string luaGlobal, LuaFunction* field) {
    Bindings().emplace_back(std::move(luaGlobal), field);
    return true;
}

const std::vector<std::pair<std::string, LuaFunction*>>& LuaInitGlobal::BoundGlobals() {
    return Bindings();
}

void LuaInitGlobal::AddClearNativeRefHook(std::function<void()> hook) {
    AddClearHook(std::move(hook));
}

// Needs an existing state. Each field is overwritten, so functions from an earlier state do not
// linger after a forced InitLua.
void LuaInitGlobal::ReadBoundGlobals() {
    auto state = LuaBehaviour::luaEnv();
    for (auto& [global, field] : Bindings()) *field = state->GetGlobalFunction(global);
}

// The Lua names and the field names differ in places: the script global "LuaEscape" fills
// luaKeyEscape and "LuaScreenOrientation" fills luaRotateCallBack. Renaming a field is harmless
// here, renaming the string breaks the link to the scripts.
void LuaInitGlobal::BindOwnGlobals() {
    BindGlobal("LuaEscape", &luaKeyEscape);
    BindGlobal("LuaFocusChanged", &LuaFocusChanged);
    BindGlobal("LuaBlur", &luaBlurCallBack);
    BindGlobal("LuaScreenOrientation", &luaRotateCallBack);
    BindGlobal("luaOnprogressBack", &luaOnprogressBack);
    BindGlobal("luaOnfinish", &luaOnfinish);
    BindGlobal("luaOnUpdateFail", &luaOnUpdateFail);
}

// ---------------------------------------------------------------- initialisation

void LuaInitGlobal::InitLua(bool force) {
    Log::Info(fmt::format("Go Init Lua =============={}#{}", TrueFalse(isInit), TrueFalse(force)));
    if (isInit && !force) return;
    // Set before the work starts, so after an error in the main chunk a plain InitLua(false) does
    // nothing and a retry needs force. DisposeLua itself leaves the flag alone, so starting again
    // after a disposal needs force too.
    isInit = true;
    // This probe has to come before the main chunk, because the loader reads the name on each
    // plain require.
    if (!AB::GetABAsset<platform::TextAsset>("script", "LuaMain.lua")) STR_AB_SCRIPT_NAME = "script_luac";
    platform::DOTween::Init(false, true, platform::LogBehaviour::Default).SetCapacity(500, 500);
    auto state = LuaBehaviour::GetNewLuaEnv();
    platform::PreloadLuaModules(state->L());
    // The scripts decode server frames by message name: the Game schema is there before they run.
    platform::RegisterProtoDescriptorSet(state->L(), proto::GameDescriptorSet());
    // The main chunk opens with a require that is resolved through this loader, so it must be in
    // place before DoString.
    state->AddLoader(&LuaScriptLoader::Load);
    Log::Info("Start Init Lua ==============");
    state->DoString(kMainChunk, "chunk");
    // Runs before the bound fields are filled, so it cannot count on them, but globals it defines
    // are still picked up by the read that follows.
    if (onScriptsStarted) onScriptsStarted();
    ReadBoundGlobals();
    Log::Info("Init Lua end ==============");
}

// ---------------------------------------------------------------- dropping references and disposal

void LuaInitGlobal::ClearNativeRef() {
    LuaHelp::ClearAllSkelAnimCallBack();
    platform::DOTween::KillAll(false);
    platform::DOTween::ClearCachedTweens();
    for (auto& [global, field] : Bindings()) field->reset();
    // A hook may remove itself or another: run over a copy.
    auto hooks = ClearHooks();
    // Because of the copy, a hook removed by an earlier hook still runs in this pass, and one
    // added meanwhile waits for the next pass.
    for (auto& [id, hook] : hooks) hook();
}

std::vector<std::pair<int, std::function<void()>>>& LuaInitGlobal::ClearHooks() {
    static std::vector<std::pair<int, std::function<void()>>> hooks;
    return hooks;
}

// Ids start at 1 and are not reused after a removal, so an old id cannot remove a newer hook.
int LuaInitGlobal::AddClearHook(std::function<void()> hook) {
    static int lastId = 0;
    ClearHooks().emplace_back(++lastId, std::move(hook));
    return lastId;
}

void LuaInitGlobal::RemoveClearHook(int id) {
    std::erase_if(ClearHooks(), [id](const auto& entry) { return entry.first == id; });
}

platform::Coroutine LuaInitGlobal::DisposeLua() {
    if (platform::SceneObject* proto = platform::SceneObject::Find("ProtoDataUpdate(Clone)"))
        platform::Object::Destroy(proto);
    // Must precede Dispose, which is refused while script functions are still held.
    ClearNativeRef();
    co_await platform::WaitForEndOfFrame{};
    platform::Singleton<AssetBundleHelper>::Instance().CleanAB(true);
    bool keepState = false;
    if (LuaBehaviour::HasLuaEnv()) {
        try {
            LuaBehaviour::luaEnv()->Dispose();
        } catch (const platform::LuaDisposeRefused& refused) {
            // With "isLog" at "4" a refusal keeps the state in LuaBehaviour and the routine ends
            // early. With another value, say "1", the refusal is logged and the state is still let
            // go below.
            keepState = LD::GetItem("isLog") == "4";
            ReportRefusedDisposal(refused.what());
        }
    }
    if (keepState) co_return;
    LuaBehaviour::SetLuaEnv(nullptr);
    Log::Info("Hotupdate AB清理完成");
}

void LuaInitGlobal::ReportRefusedDisposal(const std::string& reason) {
    Log::Error("LuaInitGlobal.DisposeLua: " + reason);
    if (LD::GetItem("isLog") != "4") return;
    Log::Error("注意：正式出包时这里要关闭");
    // A developer build with full logging: the failure stays on screen, and the scene cleaner then
    // has nowhere to go.
    if (showDisposeFailure) showDisposeFailure(kDisposeFailedText);
    LuaHelp::sChangeScene = "tttt";
}

// ---------------------------------------------------------------- scene and atlases

bool LuaInitGlobal::JudgeScene() {
    // Looked up once; later scene changes are not noticed until sn is assigned or reset.
    if (!sn) sn = platform::SceneManager::GetActiveScene().name();
    // The list is searched as one string, not split at the comma: "ArtEditorScene" is found at 0
    // and "qitachangjingdmingzi" at 15, while "Main" is not found and gives false.
    return std::string_view(kArtSceneNames).find(*sn) != std::string_view::npos;
}

void LuaInitGlobal::RequestAtlas(const std::string& tag,
                                 const platform::SpriteAtlasManager::Callback& callback) {
    // AtlasPrefix takes the text before the first "_" (all of it when there is none), lower-cased.
    auto atlas = AB::GetAsset<platform::SpriteAtlas>(AB::AtlasPrefix(tag), tag);
    callback(atlas);
}

void LuaInitGlobal::OnEnable() {
    // The handler captures this, so OnDisable has to remove it before the component goes away.
    atlasHandler_ = platform::SpriteAtlasManager::AddAtlasRequested(
        [this](const std::string& tag, const platform::SpriteAtlasManager::Callback& callback) {
            RequestAtlas(tag, callback);
        });
}

void LuaInitGlobal::OnDisable() {
    platform::SpriteAtlasManager::RemoveAtlasRequested(atlasHandler_);
    atlasHandler_ = 0;
}

namespace {
platform::Value SceneName() {
    return LuaInitGlobal::sn ? platform::Value(*LuaInitGlobal::sn) : platform::Value();
}
}  // namespace

void RegisterLuaInitGlobal() {
    platform::Reflect::Class<LuaInitGlobal>("LuaInitGlobal")
        .Base<platform::MonoBehaviour>()
        .StaticField("isInit", &LuaInitGlobal::isInit)
        .StaticField("STR_AB_SCRIPT_NAME", &LuaInitGlobal::STR_AB_SCRIPT_NAME)
        .StaticProperty("sn", &SceneName, [](const std::string& name) { LuaInitGlobal::sn = name; })
        .StaticField("PUBLIC_KEY", &LuaInitGlobal::PUBLIC_KEY)
        .StaticField("luaKeyEscape", &LuaInitGlobal::luaKeyEscape)
        .StaticField("LuaFocusChanged", &LuaInitGlobal::LuaFocusChanged)
        .StaticField("luaBlurCallBack", &LuaInitGlobal::luaBlurCallBack)
        .StaticField("luaRotateCallBack", &LuaInitGlobal::luaRotateCallBack)
        .StaticField("luaOnprogressBack", &LuaInitGlobal::luaOnprogressBack)
        .StaticField("luaOnfinish", &LuaInitGlobal::luaOnfinish)
        .StaticField("luaOnUpdateFail", &LuaInitGlobal::luaOnUpdateFail)
        .StaticMethod("InitLua", &LuaInitGlobal::InitLua)
        .StaticMethod("ClearNativeRef", &LuaInitGlobal::ClearNativeRef)
        .StaticMethod("JudgeScene", &LuaInitGlobal::JudgeScene)
        .Method("RequestAtlas",
                [](LuaInitGlobal& self, const std::string& tag, const platform::Value::Function& callback) {
                    self.RequestAtlas(tag, [callback](platform::AssetRef<platform::SpriteAtlas> atlas) {
                        // The callback is optional: without one the atlas is still loaded and the
                        // result is ignored. A missing atlas reaches the script as nil.
                        if (callback) callback({atlas ? platform::ToValue(atlas) : platform::Value()});
                    });
                });
}

void LuaInitGlobal::ResetForTests() {
    // Goes through the hooks as well, so objects holding script functions outside the bound fields
    // drop them too.
    ClearNativeRef();
    isInit = false;
    STR_AB_SCRIPT_NAME = "script";
    sn.reset();
    PUBLIC_KEY = kDefaultPublicKey;
}

}  // namespace slg
