// LuaHelp's object tests and diagnostics: whether a reference the scripts hold still has its object,
// a stopwatch's text, and the profiling and SDK test hooks.
#include "luahost/LuaHelp.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Log.h"
#include "platform/core/Object.h"
#include "platform/reflect/Reflect.h"
#include "platform/runtime/Stopwatch.h"

namespace slg {

bool LuaHelp::JudgeIsNull(platform::Object* o) {
    // The binding hands a destroyed object (or a reference whose object is gone) over as none; one
    // asked to be destroyed lives, as in the engine, until the end of the frame.
    return o == nullptr;
}

bool LuaHelp::AudioSourceIsNull(platform::AudioSource* audio) {
    return JudgeIsNull(audio);
}

std::string LuaHelp::GetNodeInfo(const platform::Stopwatch& o) {
    return o.ToString();
}

void LuaHelp::TestSDK() {
    platform::Log::Error("=================TestSDK ShowLog new ");
}

// Profiling samples are not collected by this engine; the calls stay so scripts can mark regions.
void LuaHelp::profilerStart(const std::string& /*startStr*/) {}

void LuaHelp::profilerEnd() {}

void RegisterLuaHelpObjects() {
    platform::Reflect::Class<LuaHelp>("LuaHelp")
        .StaticMethod("JudgeIsNull", &LuaHelp::JudgeIsNull)
        .StaticMethod("AudioSourceIsNull", &LuaHelp::AudioSourceIsNull)
        .StaticMethod("GetNodeInfo", &LuaHelp::GetNodeInfo)
        .StaticMethod("TestSDK", &LuaHelp::TestSDK)
        .StaticMethod("profilerStart", &LuaHelp::profilerStart)
        .StaticMethod("profilerEnd", &LuaHelp::profilerEnd);
}

}  // namespace slg
