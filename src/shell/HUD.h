// HUD: the native facade through which native code reaches the scripts' HUD (the Lua global table
// "g_HUD"), and the process-wide flags the start-up sequence shares with the scripts.
//
// Every script call goes to the current Lua state; "method" calls pass g_HUD itself first. Lua errors
// raised by the scripts propagate to the caller.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/assets/AssetRef.h"
#include "platform/assets/TemplateAsset.h"
#include "platform/reflect/Value.h"

namespace slg::platform {
class SceneObject;
}

namespace slg {

class TopLayer;

class HUD {
  public:
    static HUD& Instance();

    static inline std::string vtid = "0000";
    // True from process start until the start scene has reset the SDK login keys once.
    static inline bool isFirstLoading = true;
    // Set while the maintenance dialog refreshes the start-up answer.
    static inline bool isMaintainRefresh = false;
    // True while a loading overlay is shown.
    static inline bool isShowLoading = false;
    // Restores every process-wide value above to its start-of-process value.
    static void ResetForTests();

    void ShowTip(const std::string& strMsg);
    // The tip text looked up by the scripts' LEnum(strEnumType, strEnumId).
    void ShowTip(const std::string& strEnumType, const std::string& strEnumId);
    // Hands a platform SDK message (a JSON text) to the scripts' "mal.sdkCallBack".
    void SDKCall(const std::string& strMsg);
    void Logout();
    // 1 after a reconnect, else 0.
    void OnConnectOpen(int i);
    // `strMsg` goes to the scripts as a number (the shell passes "1" and "Socket disconnect").
    void ShowReconnect(const std::string& strMsg, const std::string& strInfo);
    void ReconnectFailed();
    void ShowLoading(const std::string& strInfo);
    void CloseLoading();
    void ShowLoadingPure(const std::string& strInfo, float t1, float t2);
    void CloseLoadingPure();
    void OnSocketError(const std::string& strMsg);
    // Round trip of the last heartbeat in milliseconds.
    void OnPongTime(std::int64_t time);
    void SetLogState();

    // A live copy of the template (at the root of the active scene); none when there is no template.
    platform::SceneObject* ShowLayer(const platform::AssetRef<platform::TemplateAsset>& layer);
    // The top window layer: the registered one, else a copy of the template "TopLayer" of bundle "pf",
    // whose TopLayer component is registered. None when neither exists.
    TopLayer* GetTopLayer();
    // A copy of the template put under the top layer with its local coordinates kept (at the scene root
    // when there is no top layer).
    platform::SceneObject* ShowOnTopLayer(const platform::AssetRef<platform::TemplateAsset>& layer);

  private:
    // g_HUD:method(args...); skipped when no Lua state or no g_HUD exists.
    void CallMethod(const char* method, std::vector<platform::Value> args = {});
};

}  // namespace slg
