// Script bindings of the start-up classes. GUtils, LD, LuaHelp, HOTDefine, Para, HUD, SDKConfig, SDKData,
// HttpHelper, SDKHelp and StartScene register themselves with the registry in their own files; this
// anchor refers to each of those files, so every program that makes Lua states links them (and with
// them their registrations) in.
#include "luahost/LuaHelp.h"
#include "shell/HUD.h"
#include "startup/GUtils.h"
#include "startup/HttpHelper.h"
#include "startup/LD.h"
#include "startup/Para.h"
#include "startup/SDKConfig.h"
#include "startup/SDKData.h"
#include "startup/StartScene.h"

namespace slg {

namespace {

// One function of each file: taking their addresses is enough for the linker to keep the files.
using Anchor = const void*;
template <typename F>
Anchor AnchorOf(F function) {
    return reinterpret_cast<Anchor>(function);
}

}  // namespace

extern const bool kStartupScriptBindings;
const bool kStartupScriptBindings = [] {
    StartScene::EnsureRegistered();  // also HOTDefine and SDKHelp
    static volatile Anchor anchors[] = {
        AnchorOf(&GUtils::GetDtStr), AnchorOf(&Para::GetDt),           AnchorOf(&LuaHelp::GetPlatform),
        AnchorOf(&HUD::Instance),    AnchorOf(&SDKData::Instance),      AnchorOf(&SDKConfig::ParseLogType),
        AnchorOf(&LD::GetItemInt),
    };
    (void)anchors;
    return true;
}();

}  // namespace slg
