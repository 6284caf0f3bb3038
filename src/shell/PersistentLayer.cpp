// PersistentLayer: registration, the frame step in its fixed order, the heartbeat and memory timers,
// the incremental script start-up, the back key, rotations, pause and quit.
#include "shell/PersistentLayer.h"

#include <malloc.h>

#include <cmath>
#include <stdexcept>

#include "hotupdate/ABUpdater.h"
#include "hotupdate/PreABUpdater.h"
#include "luahost/LuaBehaviour.h"
#include "luahost/LuaHelp.h"
#include "luahost/LuaInitGlobal.h"
#include "luahost/RedPointMgr.h"
#include "mapunits/UpdateAtkEftHelper.h"
#include "mapunits/UpdateHelper.h"
#include "mapunits/UpdateTeamPosHelper.h"
#include "net/DC.h"
#include "platform/base/Log.h"
#include "platform/base/Time.h"
#include "platform/core/Singleton.h"
#include "platform/lua/LuaState.h"
#include "platform/physics/Physics.h"
#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Input.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"
#include "shell/HUD.h"
#include "startup/StartupSettings.h"
#include "worldmap/AsynAStar.h"

namespace slg {

namespace {

// Runs the shell's per-frame and timed work on one scene object that survives scene loads. Update
// drives the updaters and map helpers, then the script start-up, path results, touches, the back
// key and rotation, in that order. Two repeating timers handle the heartbeat and the memory log.
// The heartbeat is a small state machine shared by UpdatePing, Pong and ResetPing through goPing,
// Interval and missedHeartbeats. Scripts are reached through callbacks held by LuaInitGlobal,
// which are skipped while unset.
constexpr std::int64_t kMegabyte = 1048576;

// Plain decimal with a '.', never an exponent: whole numbers without decimals, others with up to four.
std::string PlainNumber(float value) {
    // The bound keeps the value well inside the range of long long before the cast; larger whole
    // numbers take the formatted path below.
    if (std::nearbyint(value) == value && std::fabs(value) < 1e15f) {
        return std::to_string(static_cast<long long>(value));
    }
    // Four decimals are written, then trailing zeros go: 56.32 becomes "56.3200" and then "56.32".
    // The point stops the loop, so zeros of the whole part survive, and 0.00001 ends as "0".
    std::string text = fmt::format("{:.4f}", value);
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

}  // namespace

// Asking for the instance creates it when none is alive, also after an earlier one was destroyed.
// Code that only wants to know whether a layer exists cannot use this call.
PersistentLayer* PersistentLayer::Instance() {
    if (auto* layer = instance_.get()) return layer;
    auto* object = platform::SceneObject::Create("PersistentLayer");
    return object->AddComponent<PersistentLayer>();  // registers itself on waking
}

// ------------------------------------------------------------------ start and end

void PersistentLayer::Awake() {
    // A second copy leaves before starting timers or adding the hook, so heartbeats are not sent
    // twice.
    if (instance_ && instance_.get() != this) {
        platform::Object::Destroy(gameObject());
        return;
    }
    instance_ = this;
    platform::Object::DontDestroyOnLoad(gameObject());
    // UpdatePing takes 1.0 off Interval per call, so the one-second period is what makes Interval
    // count seconds. Changing the period here changes the heartbeat rate.
    InvokeRepeating("UpdatePing", 1.0f, 1.0f);
    InvokeRepeating("ShowMemory", 1.0f, 10.0f);
    // A layer outside 0 to 31 in maskList makes SetMaskLayer throw, and the hook below is then not
    // added.
    for (const int layer : maskList) SetMaskLayer(layer);
    afterUpdateHook_ = platform::Engine::AddAfterUpdateHook([] {
        // Changed red-point badges are refreshed once a frame, after every update could change counts.
        RedPointMgr::UpdateAllRedPoint();
    });
}

void PersistentLayer::OnDestroy() {
    // The hook belongs to the engine, not to this object, so it has to be removed here or it would
    // go on running after the layer is gone.
    if (afterUpdateHook_ >= 0) platform::Engine::RemoveAfterUpdateHook(afterUpdateHook_);
    afterUpdateHook_ = -1;
    // A duplicate that destroys itself also comes through here; the comparison keeps it from
    // clearing the reference to the surviving layer.
    if (instance_.get() == this) instance_.reset();
}

// ------------------------------------------------------------------ frame step

void PersistentLayer::Update() {
    // A host without a garbage-collected heap has nothing to collect every 50th frame.
    ABUpdater::Instance().UpdateInfo();
    PreABUpdater::Instance().UpdateInfo();
    UpdateHelper::Instance().Update();
    UpdateTeamPosHelper::Instance().Update();
    UpdateAtkEftHelper::Instance().Update();
    // An error of the scripts' start-up chunk ends this frame's step here; the rest runs next frame.
    // Without a current state (disposed during the start-up) there is no chunk to run.
    if (initLua && LuaBehaviour::HasLuaEnv()) LuaBehaviour::luaEnv()->DoString("InitLua()", "chunk");
    if (bShowLog) UpdateFrameRate();
    // The path finder exists once a script used it; until then there is nothing to deliver.
    if (platform::Singleton<AsynAStar>::HasInstance())
        platform::Singleton<AsynAStar>::Instance().CheckFindResult();
    TrackTouch();
    CheckBackKey();
    CheckRotation();
}

// The shown rate is the mean of the per-frame rates, not frames divided by time. Frames of 0.01 s
// and 0.04 s add 100 and 25 to accum and give 62.5, while two frames in 0.05 s would be 40.
void PersistentLayer::UpdateFrameRate() {
    frames += 1.0f;
    const float now = platform::Time::realtimeSinceStartup();
    const float dt = now - lastSample;
    lastSample = now;
    timeleft -= dt;
    accum += 1.0f / dt;
    if (timeleft > 0.0f) return;
    fps = accum / frames;
    timeleft = updateInterval;
    accum = 0.0f;
    frames = 0.0f;
    gotIntervals += 1.0f;
    if (auto* label = txtFPS.get()) label->SetText(fmt::format("FPS:{:.2f}", fps));
}

// ------------------------------------------------------------------ touches and the back key

void PersistentLayer::TrackTouch() {
    // isTouch turns the held button into three events: the first held frame picks an object and
    // sends onMouseDown, later ones send onMouseMove, and the first frame without the button sends
    // onMouseUp once. An object that has been destroyed meanwhile simply receives nothing.
    if (platform::Input::GetMouseButton(0)) {
        if (!isTouch) {
            isTouch = true;
            PickTouched();
        } else if (auto* selected = selectedObj.get()) {
            selected->OnBtn("onMouseMove");
        }
        return;
    }
    if (!isTouch) return;
    isTouch = false;
    if (auto* selected = selectedObj.get()) {
        selected->OnBtn("onMouseUp");
        // Dropping the reference matters because PickTouched leaves it untouched when the next
        // press hits nothing; the old object would otherwise receive that press's moves.
        selectedObj.reset();
    }
}

void PersistentLayer::PickTouched() {
    platform::Camera* camera = platform::Camera::main();
    if (!camera) return;
    const platform::Ray ray = camera->ScreenPointToRay(platform::Input::mousePosition());
    platform::RaycastHit hit;
    // Only layers whose bit is set in mask can be hit, so SetMaskLayer and closeMaskLayer decide
    // what is touchable.
    if (!platform::Physics::Raycast(ray, hit, kTouchRayLength, mask)) return;
    // A collider without a LuaBehaviour clears the selection, and the whole press then sends no
    // events.
    selectedObj = hit.collider ? hit.collider->GetComponent<LuaBehaviour>() : nullptr;
    if (auto* selected = selectedObj.get()) selected->OnBtn("onMouseDown");
}

void PersistentLayer::CheckBackKey() {
    if (!platform::Input::GetKeyDown(platform::KeyCode::Escape)) {
        isKeyDown = false;
        return;
    }
    // Consecutive frames that report the key count as one press; a frame without it arms the check
    // again.
    if (isKeyDown) return;
    isKeyDown = true;
    if (LuaInitGlobal::luaKeyEscape) LuaInitGlobal::luaKeyEscape.Call();
}

// ------------------------------------------------------------------ heartbeat

void PersistentLayer::ResetPing() {
    // goPing true means that no heartbeat is waiting for an answer and the next may be sent. A
    // full Interval delays it, so a new connection starts with a clean count.
    goPing = true;
    Interval = kPingInterval;
    missedHeartbeats = 0;
}

void PersistentLayer::UpdatePing() {
    if (!DC::isLogin) return;
    // The countdown goes on while the connection is down, so a heartbeat may be due on the first
    // tick after it returns.
    Interval -= 1.0f;
    if (!DC::Instance().CheckConnection()) return;
    if (goPing) {
        // Zero still waits. If kPingInterval were 5, Interval would run 4, 3, 2, 1, 0, -1 and the
        // heartbeat would leave on the sixth tick.
        if (Interval >= 0.0f) return;
        // Interval now measures the wait for the answer. Being refilled here, it also keeps the
        // check below from reporting a miss on the sending tick.
        Interval = kPingInterval;
        goPing = false;
        pingTime = DC::GetLocalTime();
        DC::WS(115, std::vector<platform::Value>{platform::Value()});
    }
    // An unanswered heartbeat is a miss once Interval has run out again. While a loading overlay
    // is up the miss is only postponed, because Interval keeps falling and goPing stays false.
    if (!goPing && Interval < 0.0f && !HUD::isShowLoading) {
        platform::Log::Info("心跳包没有响应");
        // Interval stays negative, so the next tick sends a new heartbeat without another full
        // wait.
        goPing = true;
        // A server that keeps an open socket but answers nothing is as gone as a closed one.
        if (++missedHeartbeats >= StartupSettings::Current().heartbeat_misses) {
            // The count is cleared before the connection is reported lost, so the next connection
            // does not inherit it. With heartbeat_misses at 3, the third miss in a row leads here
            // with the reason "3 heartbeats unanswered".
            missedHeartbeats = 0;
            DC::Instance().ConnectionLost(std::to_string(StartupSettings::Current().heartbeat_misses) +
                                          " heartbeats unanswered");
        }
    }
}

void PersistentLayer::Pong() {
    // An answer counts only while a heartbeat waits for one: otherwise there is no round trip to
    // measure (and a stray frame would report one from 1970).
    if (goPing) {
        platform::Log::Info("heartbeat answer without a heartbeat waiting; ignored");
        return;
    }
    // Any accepted answer clears the count, so only misses in a row add up. An answer that arrives
    // after its heartbeat was counted as missed was already turned away above.
    missedHeartbeats = 0;
    if (HUD::isShowLoading) HUD::Instance().CloseLoading();
    HUD::Instance().OnPongTime(DC::GetLocalTime() - pingTime);
    // Interval is left alone: it has run since the heartbeat was sent, so the answer's delay does
    // not shift the next one.
    goPing = true;
}

// ------------------------------------------------------------------ script start-up

void PersistentLayer::StartInitLua() {
    // From now on Update runs the InitLua() chunk every frame until EndInitLua clears the flag,
    // which lets the scripts spread their start-up over many frames.
    initLua = true;
    LuaHelp::loadingTime = DC::GetLocalTime();
    platform::Log::Info("[loading计时] ============================1 加载配置开始:" +
                        std::to_string(LuaHelp::loadingTime));
    // Decided once here from the width alone; NotchRect uses it later when the screen reports no
    // cutouts.
    isIosLiuhai = LuaHelp::GetPlatform() == "ios" &&
                  platform::Screen::safeArea().width != static_cast<float>(platform::Screen::width());
}

void PersistentLayer::EndInitLua() {
    initLua = false;
    // Forgetting the last orientation makes the next rotation check report the current one.
    orientation = platform::ScreenOrientation::AutoRotation;
}

// ------------------------------------------------------------------ touch mask

void PersistentLayer::SetMaskLayer(int addMask) {
    // The range check comes first because shifting a 32-bit value by a negative count or by 32 or
    // more is undefined.
    if (addMask < 0 || addMask > 31)
        throw std::out_of_range("layer " + std::to_string(addMask) + " is not 0 to 31");
    // Adding layer 5 to an empty mask gives 32, and layer 8 then makes it 288. The shift is
    // unsigned so that layer 31 can use the top bit.
    mask = static_cast<std::int32_t>(static_cast<std::uint32_t>(mask) | (1u << addMask));
}

void PersistentLayer::closeMaskLayer(int closeMask) {
    if (closeMask < 0 || closeMask > 31) {
        throw std::out_of_range("layer " + std::to_string(closeMask) + " is not 0 to 31");
    }
    // Closing layer 5 in a mask of 288 leaves 256; closing a layer that is not set changes
    // nothing.
    mask = static_cast<std::int32_t>(static_cast<std::uint32_t>(mask) & ~(1u << closeMask));
}

// ------------------------------------------------------------------ rotation

void PersistentLayer::CheckRotation() {
    const auto current = platform::Screen::orientation();
    const int width = platform::Screen::width();
    const int height = platform::Screen::height();
    // Size is compared as well as orientation, so a resize without a turn is reported too.
    if (current == orientation && width == screen_width_now && height == screen_height_now) return;
    const platform::Rect safe = platform::Screen::safeArea();
    // The member still holds the previous orientation here, so this line logs the one being left.
    platform::Log::Info(std::string("UpdateRotate 屏幕旋转了:") +
                        platform::ScreenOrientationName(orientation));
    platform::Log::Info(fmt::format("UpdateRotate,{},{},{},{},{},{}", width, height, PlainNumber(safe.x),
                                    PlainNumber(safe.y), PlainNumber(safe.width), PlainNumber(safe.height)));
    // The new values are stored even when no script callback is set, so a change seen before then
    // is not repeated later by itself. This is why EndInitLua resets orientation.
    orientation = current;
    screen_width_now = width;
    screen_height_now = height;
    if (!LuaInitGlobal::luaRotateCallBack) return;
    const std::string text = RotationText(current, NotchRect());
    platform::Log::Info("UpdateRotate call -> lua " + text);
    LuaInitGlobal::luaRotateCallBack.Call(text);
}

platform::Rect PersistentLayer::NotchRect() const {
    const auto cutouts = platform::Screen::cutouts();
    const platform::Rect safe = platform::Screen::safeArea();
    const auto width = static_cast<float>(platform::Screen::width());
    const auto height = static_cast<float>(platform::Screen::height());
    if (!cutouts.empty()) {
        platform::Log::Info(fmt::format("UpdateRotate,Screen.cutouts.Length={},{},{}", cutouts.size(),
                                        PlainNumber(cutouts[0].width), PlainNumber(cutouts[0].height)));
        // Only the first cutout counts, and only when the safe area is smaller or larger than the
        // screen. Otherwise the result is an empty rectangle, and the iOS estimate below is not
        // tried.
        if (safe.width != width || safe.height != height) return cutouts[0];
        return {};
    }
    if (isIosLiuhai) {
        // With no cutout to measure, the notch is taken as a third of the width lost to the safe
        // area, clamped at zero. A screen 2436 wide with a safe width of 2172 loses 264, giving a
        // strip 88 wide at x 0 over the full height.
        const float d = width - safe.width > 0.0f ? width - safe.width : 0.0f;
        return {0.0f, 0.0f, d / 3.0f, height};
    }
    return {};
}

std::string PersistentLayer::RotationText(platform::ScreenOrientation orientation,
                                          const platform::Rect& notch) {
    const std::string member = "\r\n                        ";  // CR LF and 24 spaces
    const platform::Vector2 centre = notch.center();
    // Rescales the notch width from the real screen height to a height of 720: 88 on a screen 1125
    // high gives 88 * 720 / 1125 = 56.32. An empty notch gives 0.
    const float deltax = notch.width * 720.0f / static_cast<float>(platform::Screen::height());
    std::string text = "{";
    text += member + "\"orientation\":" + std::to_string(static_cast<int>(orientation)) + ",";
    text += member + "\"center_x\":" + PlainNumber(centre.x) + ",";
    text += member + "\"center_y\":" + PlainNumber(centre.y) + ",";
    text += member + "\"width\":" + PlainNumber(notch.width) + ",";
    text += member + "\"height\":" + PlainNumber(notch.height) + ",";
    text += member + "\"deltax\":" + PlainNumber(deltax);
    text += "\r\n                    }";  // CR LF and 20 spaces
    return text;
}

// ------------------------------------------------------------------ memory, pause, quit

void PersistentLayer::ShowMemory() {
    // Checked first so that no heap figures are gathered for a line the log would drop.
    if (!platform::Log::IsAllowed(platform::LogType::Log)) return;
    const struct mallinfo2 heap = mallinfo2();
    // mallinfo2 counts large mapped blocks separately in hblkhd, so they are added to both total
    // and reserved; used leaves them out.
    const auto total = static_cast<std::int64_t>(heap.uordblks + heap.hblkhd);
    const auto reserved = static_cast<std::int64_t>(heap.arena + heap.hblkhd);
    const auto used = static_cast<std::int64_t>(heap.uordblks);
    const std::int64_t graphics = 0;  // headless: no driver memory
    std::int64_t luaKilobytes = 0;
    if (LuaBehaviour::HasLuaEnv()) {
        // LUA_GCCOUNT answers in kilobytes, which is why this figure is divided by 1024 and the
        // byte counts by kMegabyte. The divisions cut off fractions: 1536 kilobytes are logged as
        // 1M.
        if (lua_State* L = LuaBehaviour::luaEnv()->L()) luaKilobytes = lua_gc(L, LUA_GCCOUNT, 0);
    }
    platform::Log::Info(fmt::format("Memory total:{}M, reserved:{}M, used:{}M, gfx:{}M, lua:{}M",
                                    total / kMegabyte, reserved / kMegabyte, used / kMegabyte,
                                    graphics / kMegabyte, luaKilobytes / 1024));
}

void PersistentLayer::OnApplicationPause(bool paused) {
    // The script callback expects focus, the opposite of paused, hence the negation.
    if (LuaInitGlobal::LuaFocusChanged) LuaInitGlobal::LuaFocusChanged.Call(!paused);
}

void PersistentLayer::OnApplicationQuit() {
    DC::Instance().CloseConnect();
    BApplicationQuit = true;
}

// ------------------------------------------------------------------ registration

void RegisterPersistentLayer() {
    // The registered names are what scripts use, so renaming a member must leave the texts as they
    // are. orientation is offered as a number through a getter, the same number RotationText
    // writes, and reading Instance creates the layer if none is alive.
    platform::Reflect::Class<PersistentLayer>("PersistentLayer")
        .Base<platform::MonoBehaviour>()
        .Field("txtFPS", &PersistentLayer::txtFPS)
        .Field("maskList", &PersistentLayer::maskList)
        .Field("mask", &PersistentLayer::mask, false)
        .Field("BApplicationQuit", &PersistentLayer::BApplicationQuit, false)
        .Field("bShowLog", &PersistentLayer::bShowLog, false)
        .Field("pingTime", &PersistentLayer::pingTime, false)
        .Field("goPing", &PersistentLayer::goPing, false)
        .Field("Interval", &PersistentLayer::Interval, false)
        .Field("isTouch", &PersistentLayer::isTouch, false)
        .Field("isIosLiuhai", &PersistentLayer::isIosLiuhai, false)
        .Field("initLua", &PersistentLayer::initLua, false)
        .Field("updateInterval", &PersistentLayer::updateInterval)
        .Field("fps", &PersistentLayer::fps, false)
        .Field("isKeyDown", &PersistentLayer::isKeyDown, false)
        .Field("screen_width_now", &PersistentLayer::screen_width_now, false)
        .Field("screen_height_now", &PersistentLayer::screen_height_now, false)
        .Property("orientation",
                  [](const PersistentLayer& layer) { return static_cast<int>(layer.orientation); })
        .StaticProperty("Instance", [] { return PersistentLayer::Instance(); })
        .Method("ResetPing", &PersistentLayer::ResetPing)
        .Method("Pong", &PersistentLayer::Pong)
        .Method("StartInitLua", &PersistentLayer::StartInitLua)
        .Method("EndInitLua", &PersistentLayer::EndInitLua)
        .Method("GetFPS", &PersistentLayer::GetFPS)
        .Method("SetMaskLayer", &PersistentLayer::SetMaskLayer)
        .Method("closeMaskLayer", &PersistentLayer::closeMaskLayer)
        .Method("Init", &PersistentLayer::Init)
        .Method("Clear", &PersistentLayer::Clear)
        .Method("UpdatePing", &PersistentLayer::UpdatePing)
        .Method("ShowMemory", &PersistentLayer::ShowMemory);
}

}  // namespace slg
